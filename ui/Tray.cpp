/*
 * Stores the tip, the icon name and the visibility, and tells the peer which one changed.
 * Unchanged names and visibility are skipped, while every SetHint reaches the peer.
 */
#include "ui/Tray.h"

namespace ui {

TrayIcon::TrayIcon(Form& owner) : owner_(owner), peer_(CreateTrayPeer(*this)) {}

TrayIcon::~TrayIcon() { peer_.reset(); }

void TrayIcon::SetHint(std::wstring hint) {
    hint_ = std::move(hint);
    peer_->Apply(Change::Text);
}

void TrayIcon::SetIconName(std::wstring name) {
    if (name == iconName_) return;
    iconName_ = std::move(name);
    peer_->Apply(Change::Picture);
}

void TrayIcon::SetVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    peer_->Apply(Change::Visible);
}

}  // namespace ui
