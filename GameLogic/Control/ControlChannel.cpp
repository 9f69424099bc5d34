/*
 * Serves the control socket. Open builds a private Unix listening socket and starts a thread
 * running Run. Run polls a wake pipe, the listener and each accepted client. It admits only peers
 * with the server's own effective uid and feeds each client's bytes through that client's
 * ControlDecoder to the handler. Close writes to the wake pipe, joins the thread, then closes and
 * removes the socket, so the handler runs only on that thread, between Open and Close.
 */
#include "GameLogic/Control/ControlChannel.h"

#include "GameLogic/Control/ControlDecoder.h"
#include "Platform/FileSystem.h"
#include "Platform/ServerLog.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

bool IsControlPeerAllowed(const ControlPeer& peer, uint32_t ownUid) {
    if (peer.Uid == ownUid)
        return true;
    LogWarning("Control channel refused a peer of uid %u (pid %d)", peer.Uid, peer.Pid);
    return false;
}

// Names that are empty, "." or "..", or that hold a slash or backslash could leave the run folder,
// so they get the empty path.
std::string ControlSocketPath(const std::string& dataRoot, const std::string& processName) {
    if (processName.empty() || processName == "." || processName == ".." ||
        processName.find_first_of("/\\") != std::string::npos)
        return "";
    return PathAppend(PathAppend(dataRoot, "run"), processName + ".sock");
}

ControlChannel::ControlChannel(Handler handler) : m_Handler(std::move(handler)) {}

ControlChannel::~ControlChannel() {
    Close();
}

bool ControlChannel::Open(const std::string& path) {
    // Reopening first stops the previous thread and removes its socket.
    Close();
    sockaddr_un address{};
    // The socket listens under a staging name and is renamed into place: a map manager that finds the
    // path connects at once, and a path seen before listen() would refuse it.
    const std::string staging = path + ".new";
    // The limit counts the staging name plus the terminating zero copied below. The path itself is
    // four bytes shorter, so it fits whenever the staging name does.
    if (path.empty() || staging.size() >= sizeof(address.sun_path)) {
        LogError("Control channel: unusable socket path \"%s\"", path.c_str());
        return false;
    }
    const size_t slash = path.rfind('/');
    // A path right under the root, such as "/x.sock", has its slash at 0 and needs no folder.
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(path.substr(0, slash))) {
        LogError("Control channel: cannot create the folder of %s", path.c_str());
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        LogError("Control channel %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, staging.c_str(), staging.size() + 1);
    // A staging file left from an earlier run would make bind fail.
    unlink(staging.c_str());
    // No other user may connect between bind and chmod.
    const mode_t previous = umask(0177);
    const int bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    umask(previous);
    if (bound != 0 || chmod(staging.c_str(), 0600) != 0 || listen(fd, 4) != 0 ||
        rename(staging.c_str(), path.c_str()) != 0 || pipe2(m_Wake, O_CLOEXEC) != 0) {
        LogError("Control channel %s: %s", path.c_str(), std::strerror(errno));
        close(fd);
        unlink(staging.c_str());
        unlink(path.c_str());
        return false;
    }
    m_Listen = fd;
    m_Path = path;
    // The thread starts last because Run reads m_Listen and m_Wake, which must hold their final
    // values first.
    m_Thread = std::thread([this] { Run(); });
    return true;
}

void ControlChannel::Close() {
    if (m_Listen < 0)
        return;
    // One byte on the wake pipe ends Run's poll. The join comes before the descriptors close, so
    // the thread never polls a closed one.
    const char wake = 1;
    (void)!write(m_Wake[1], &wake, 1);
    if (m_Thread.joinable())
        m_Thread.join();
    close(m_Listen);
    close(m_Wake[0]);
    close(m_Wake[1]);
    m_Listen = -1;
    m_Wake[0] = m_Wake[1] = -1;
    unlink(m_Path.c_str());
}

void ControlChannel::Run() {
    std::map<int, ControlDecoder> clients;
    std::vector<ControlMessage> messages;
    char buffer[4096];
    for (;;) {
        // Rebuilt on every pass because clients join and leave: slot 0 is the wake pipe, slot 1
        // the listener, and slots 2 on are the clients in map order.
        std::vector<pollfd> fds{{m_Wake[0], POLLIN, 0}, {m_Listen, POLLIN, 0}};
        for (const auto& client : clients)
            fds.push_back({client.first, POLLIN, 0});
        // Interrupted waits retry; any other poll error ends the thread.
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event on the wake pipe, data or hang-up, stops the loop.
        if (fds[0].revents != 0)
            break;
        if (fds[1].revents & POLLIN) {
            int client = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ucred cred{};
                socklen_t size = sizeof(cred);
                // A peer whose credentials cannot be read is closed, like a refused one.
                const bool known = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0;
                if (known && IsControlPeerAllowed({cred.uid, cred.pid}, static_cast<uint32_t>(geteuid())))
                    clients.emplace(client, ControlDecoder());
                else
                    close(client);
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            const int fd = fds[i].fd;
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            messages.clear();
            // A zero read (the peer closed) or a failed read leaves keep false. clients[fd] finds
            // the existing decoder because each polled client came from the map. Messages decoded
            // before an oversized count are still in messages and reach the handler before the
            // close.
            bool keep = got > 0 && clients[fd].Feed(buffer, static_cast<size_t>(got), messages);
            if (got > 0 && !keep)
                LogWarning("Control channel: a copy-data message above %u bytes, connection closed",
                           ControlDecoder::kMaxCopyDataBytes);
            for (const ControlMessage& message : messages)
                m_Handler(message);
            if (!keep) {
                close(fd);
                clients.erase(fd);
            }
        }
    }
    // Only client sockets are closed here; Close closes the listener and the pipe.
    for (const auto& client : clients)
        close(client.first);
}
