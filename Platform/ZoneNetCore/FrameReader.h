#pragma once
#include "Platform/ZoneNetCore/FrameCodec.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Collects the bytes of the link and cuts them into whole frames. A frame whose count is out of
// range stops the cutting for good; a frame still arriving waits in the buffer, which grows with the
// bytes that really arrive (never with the count a peer announces) and shrinks once they have passed.
class FrameReader {
public:
    static constexpr size_t Chunk = 64 * 1024;
    // What the buffer keeps between bursts: a burst of a thousand small frames comes in one read, not
    // in 64 KiB pieces each cut and delivered on its own.
    static constexpr size_t Kept = 4 * Chunk;

    FrameReader() : m_Buf(Kept) {}

    // Room for the next read.
    char* WritePtr() {
        if (m_Buf.size() - m_Len < Chunk / 4)
            m_Buf.resize(std::max(m_Buf.size() * 2, m_Len + Chunk));
        return m_Buf.data() + m_Len;
    }
    size_t WriteRoom() const { return m_Buf.size() - m_Len; }
    void Commit(size_t n) { m_Len += n; }
    // Bytes of a frame not yet whole.
    size_t Pending() const { return m_Len; }

    // Calls onFrame(body, n) for every whole frame (n >= HeadSize). False when a count is out of
    // range: badLength holds it, and nothing after it is cut.
    template <class OnFrame> bool Cut(OnFrame onFrame, uint32_t& badLength) {
        size_t pos = 0;
        bool ok = true;
        while (m_Len - pos >= FrameCodec::PrefixSize) {
            uint32_t n = FrameCodec::GetU32(m_Buf.data() + pos);
            if (n < FrameCodec::HeadSize || n > FrameCodec::MaxFrameLength) {
                badLength = n;
                ok = false;
                break;
            }
            if (m_Len - pos - FrameCodec::PrefixSize < n)
                break;
            onFrame(m_Buf.data() + pos + FrameCodec::PrefixSize, n);
            pos += FrameCodec::PrefixSize + n;
        }
        if (!ok) {
            m_Len = 0;
            return false;
        }
        if (pos) {
            std::memmove(m_Buf.data(), m_Buf.data() + pos, m_Len - pos);
            m_Len -= pos;
        }
        if (m_Len == 0 && m_Buf.size() > Kept) {
            m_Buf.resize(Kept);
            m_Buf.shrink_to_fit();
        }
        return true;
    }

private:
    std::vector<char> m_Buf;
    size_t m_Len = 0;
};
