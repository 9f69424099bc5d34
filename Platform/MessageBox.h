#pragma once
#include <functional>
#include <string>

// Message boxes. The console installs a presenter that shows a real box when a display exists;
// without one (headless, tools, tests) the text goes to standard error.
enum class MessageBoxKind { Information, Warning, Error };
enum class MessageBoxResult { Ok, Cancel };

using MessageBoxPresenter =
    std::function<MessageBoxResult(MessageBoxKind, const std::string& caption, const std::string& text, bool okCancel)>;

void SetMessageBoxPresenter(MessageBoxPresenter presenter);
// okCancel asks for a choice; without a presenter the answer is Ok.
MessageBoxResult ShowMessageBox(MessageBoxKind kind, const std::string& caption, const std::string& text,
                                bool okCancel = false);
