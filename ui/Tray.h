// The notification-area icon with its popup menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Event.h"
#include "ui/Peer.h"

namespace ui {

class Form;

inline constexpr wchar_t kProgramIconName[] = L"MAINICON";

class MenuItem {
public:
    explicit MenuItem(std::wstring caption = {}) : caption_(std::move(caption)) {}
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(std::wstring c) { caption_ = std::move(c); }
    bool IsSeparator() const { return caption_ == L"-"; }
    // A check mark beside the caption.
    bool Checked() const { return checked_; }
    void SetChecked(bool on) { checked_ = on; }
    NotifyEvent OnClick;
    void Click() { Raise(OnClick); }

private:
    std::wstring caption_;
    bool checked_ = false;
};

class PopupMenu {
public:
    void Add(MenuItem& item) { items_.push_back(&item); }
    const std::vector<MenuItem*>& Items() const { return items_; }

private:
    std::vector<MenuItem*> items_;
};

// The icon shows an icon resource of the program (the program icon
// "MAINICON" unless set otherwise, at the system's small icon size) with a tip
// text. The right button's release over it opens the popup menu at the
// cursor; once the menu and what its item opened are done, the user's program
// has the foreground again. A double-click raises OnDblClick. It
// leaves the notification area when destroyed, and comes back by itself when
// the shell restarts.
class TrayIcon {
public:
    explicit TrayIcon(Form& owner);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    Form& Owner() const { return owner_; }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(std::wstring hint);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    // The icon resource shown, by name.
    const std::wstring& IconName() const { return iconName_; }
    void SetIconName(std::wstring name);
    PopupMenu* GetPopupMenu() const { return menu_; }
    void SetPopupMenu(PopupMenu* m) { menu_ = m; }

    NotifyEvent OnDblClick;

    // Backend (or a test): the user double-clicked the icon.
    void NotifyDblClick() { Raise(OnDblClick); }

private:
    Form& owner_;
    std::wstring hint_;
    std::wstring iconName_ = kProgramIconName;
    bool visible_ = false;
    PopupMenu* menu_ = nullptr;
    std::unique_ptr<TrayPeer> peer_;
};

}  // namespace ui
