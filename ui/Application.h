// The application object: title, main form, the forms it owns, the message
// loop and deferred calls. One per process, on the interface thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Form;

// An error with a fixed message text, as the program shows it to the user.
class Error : public std::exception {
public:
    explicit Error(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const { return message_; }
    const char* what() const noexcept override { return "ui::Error"; }

private:
    std::wstring message_;
};

class Application {
public:
    static Application& Instance();

    const std::wstring& Title() const { return title_; }
    void SetTitle(std::wstring title);

    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

    // The application owns `form` from now on; it is destroyed by Release or
    // by DestroyForms.
    Form& Adopt(std::unique_ptr<Form> form);
    bool Owns(const Form* form) const;
    // Destroys an owned form once the current message has been handled.
    void Release(Form* form);
    // Destroys every owned form, newest first (program end).
    void DestroyForms();
    std::size_t FormCount() const { return forms_.size(); }

    // Runs `fn` once the current message has been handled.
    void Post(std::function<void()> fn);

    // The message loop, until Terminate().
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles every message waiting now (deferred calls included).
    void ProcessMessages();

    // Hides the application's taskbar button.
    void HideTaskbarButton();

    // Shows an error that reached the message loop: an error box captioned
    // with the title, its text followed by a full stop.
    void ShowException(const std::exception& e);

    // Runs `fn`; an escaping error is shown by ShowException. Backends call
    // every event through this.
    template <class F>
    void Guard(F&& fn) noexcept {
        try {
            fn();
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(Error(L"Unknown error"));
        }
    }

    // Runs the deferred calls queued so far (backends call this).
    void RunPosted();

    // Headless tests: forget everything (forms are destroyed).
    void ResetForTests();

private:
    Application() = default;
    std::wstring title_;
    Form* mainForm_ = nullptr;
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<std::function<void()>> posted_;
    bool terminated_ = false;
};

}  // namespace ui
