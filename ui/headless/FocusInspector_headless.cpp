// Headless focus inspection: tests describe windows (their class, style and
// accessibility answers) and which one has the focus. Answers come as a
// deferred call (like a worker's answer posted back), or wait while a test
// holds them.
#include <map>
#include <utility>
#include <vector>

#include "ui/Application.h"
#include "ui/FocusInspector.h"
#include "ui/headless/Headless.h"

namespace ui {

namespace {

struct Described {
    WindowFacts Facts;
    AccessibilityAnswer Answer;
};

// All fake focus state lives in this one function-local static, shared by the peer and the test
// controls below.
struct FocusState {
    std::map<std::uintptr_t, Described> windows;
    std::uintptr_t focused = 0;
    bool holding = false;
    // Each pair is a ticket and the window it asked about, kept while answers are held.
    std::vector<std::pair<std::uint64_t, std::uintptr_t>> held;
    int asked = 0;
    int windowReads = 0;
    // The inspector whose peer was created last and is still alive; answers go only to it.
    FocusInspector* current = nullptr;
};

FocusState& F() {
    static FocusState state;
    return state;
}

// A window never described answers a default-constructed AccessibilityAnswer.
AccessibilityAnswer AnswerOf(std::uintptr_t window) {
    auto it = F().windows.find(window);
    return it == F().windows.end() ? AccessibilityAnswer{} : it->second.Answer;
}

class HeadlessFocusInspectorPeer final : public FocusInspectorPeer {
public:
    // Each new peer becomes the target for answers. Destroying it clears the target only if no
    // newer peer has replaced it.
    explicit HeadlessFocusInspectorPeer(FocusInspector& owner) : owner_(owner) { F().current = &owner; }
    ~HeadlessFocusInspectorPeer() override {
        if (F().current == &owner_) F().current = nullptr;
    }
    HeadlessFocusInspectorPeer(const HeadlessFocusInspectorPeer&) = delete;
    HeadlessFocusInspectorPeer& operator=(const HeadlessFocusInspectorPeer&) = delete;

    std::uintptr_t FocusedWindow() const override { return F().focused; }

    WindowFacts ReadWindow(std::uintptr_t window) const override {
        ++F().windowReads;
        auto it = F().windows.find(window);
        return it == F().windows.end() ? WindowFacts{} : it->second.Facts;
    }

    void Ask(const FocusTarget& target, std::uint64_t ticket) override {
        ++F().asked;
        // While held, only the ticket and the window are kept, so the answer is looked up at
        // release and reflects any DescribeWindow made in between.
        if (F().holding) {
            F().held.emplace_back(ticket, target.Window);
            return;
        }
        FocusInspector* owner = &owner_;
        // Here the answer is read at ask time and delivered by a posted call. The call drops it if
        // the peer was destroyed or replaced before it runs.
        const AccessibilityAnswer answer = AnswerOf(target.Window);
        Application::Instance().Post([owner, ticket, answer] {
            if (F().current == owner) owner->NotifyAnswer(ticket, answer);
        });
    }

private:
    FocusInspector& owner_;
};

}  // namespace

std::unique_ptr<FocusInspectorPeer> CreateFocusInspectorPeer(FocusInspector& owner) {
    return std::make_unique<HeadlessFocusInspectorPeer>(owner);
}

namespace headless {

void DescribeWindow(std::uintptr_t window, const WindowFacts& facts, const AccessibilityAnswer& answer) {
    F().windows[window] = {facts, answer};
}

void SetFocusedWindow(std::uintptr_t window) { F().focused = window; }

void HoldFocusAnswers(bool hold) { F().holding = hold; }

void ReleaseFocusAnswers() {
    // The list is swapped out first, so questions asked while answers are delivered go into a
    // fresh list, not this loop. Held answers go to whichever inspector is current, then posted
    // calls and paints run.
    auto held = std::exchange(F().held, {});
    for (const auto& [ticket, window] : held)
        if (F().current) F().current->NotifyAnswer(ticket, AnswerOf(window));
    Flush();
}

int FocusQuestionsAsked() { return F().asked; }

int FocusWindowReads() { return F().windowReads; }

// Clears everything except the live inspector, whose peer still exists and must keep receiving
// answers.
void ResetFocusInspection() {
    FocusInspector* current = F().current;
    F() = {};
    F().current = current;
}

}  // namespace headless

}  // namespace ui
