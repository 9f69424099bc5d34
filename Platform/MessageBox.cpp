/*
 * Hands each message box to the installed presenter, or writes it to standard error and answers Ok
 * when none is installed; the mutex guards only the presenter slot.
 */
#include "Platform/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_Mutex;
MessageBoxPresenter g_Presenter;
} // namespace

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Presenter = std::move(presenter);
}

MessageBoxResult ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text,
                                bool okCancel) {
    // The presenter is copied under the lock and called outside it, so a presenter that blocks
    // never holds up SetMessageBoxPresenter.
    MessageBoxPresenter p;
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        p = g_Presenter;
    }
    if (p)
        return p(kind, caption, text, okCancel);
    fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return MessageBoxResult::Ok;
}
