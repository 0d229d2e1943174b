// Portable part of the application object. Run, ProcessMessages and
// HideTaskbarButton belong to the backend.
#include "ui/Application.h"

#include <algorithm>

#include "ui/Backend.h"
#include "ui/Controls.h"
#include "ui/System.h"

namespace ui {

Application& Application::Instance() {
    // A function-local static, built on the first call; the private constructor leaves this as the
    // only Application there is.
    static Application app;
    return app;
}

void Application::SetTitle(std::wstring title) {
    title_ = std::move(title);
    backend::TitleChanged();
}

Form& Application::Adopt(std::unique_ptr<Form> form) {
    forms_.push_back(std::move(form));
    return *forms_.back();
}

bool Application::Owns(const Form* form) const {
    return std::any_of(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
}

void Application::Release(Form* form) {
    // The form is looked up again when the deferred call runs, so a form may ask for its own
    // release from inside its own event handler, and a second Release of the same form finds
    // nothing and does nothing.
    Post([this, form] {
        auto it = std::find_if(forms_.begin(), forms_.end(), [form](const auto& f) { return f.get() == form; });
        if (it == forms_.end()) return;  // already gone
        // Taken out of the list before it is destroyed, so while the form's destructor runs, Owns
        // already answers false for it.
        std::unique_ptr<Form> doomed = std::move(*it);
        forms_.erase(it);
        doomed.reset();
    });
}

void Application::DestroyForms() {
    // The loop tests for emptiness each round, so forms adopted by a destructor along the way are
    // destroyed too.
    while (!forms_.empty()) {
        std::unique_ptr<Form> doomed = std::move(forms_.back());
        forms_.pop_back();
        doomed.reset();
    }
}

void Application::Post(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
    backend::WakeForPosted();
}

void Application::RunPosted() {
    while (!posted_.empty()) {
        std::vector<std::function<void()>> batch;
        // Calls posted while a batch runs land in the fresh posted_ and run in the next round.
        // Each call goes through Guard, so one that throws does not stop the rest.
        batch.swap(posted_);
        for (auto& fn : batch) Guard(fn);
    }
}

void Application::Terminate() {
    terminated_ = true;
    backend::WakeForPosted();
}

namespace {
std::wstring Widen(const char* text) {
    std::wstring out;
    // Each byte becomes the character with the same number, e.g. byte 0xE9 becomes U+00E9; a
    // multi-byte sequence becomes several characters.
    for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<unsigned char>(*p));
    return out;
}
}  // namespace

void Application::ShowException(const std::exception& e) {
    // Error's what() is a fixed tag, so its own wide message is shown instead.
    const auto* error = dynamic_cast<const Error*>(&e);
    std::wstring text = error != nullptr ? error->Message() : Widen(e.what());
    text += L".";
    ShowMessageBox(text, title_, box::IconError);
}

void Application::ResetForTests() {
    DestroyForms();
    posted_.clear();
    title_.clear();
    mainForm_ = nullptr;
    terminated_ = false;
}

}  // namespace ui
