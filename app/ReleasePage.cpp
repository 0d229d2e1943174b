/*
 * Opens the release page through the shell when it is ready; otherwise shows the address in a box,
 * after a blank line, below language-chosen text.
 */
#include "app/ReleasePage.h"

#include <string>

#include "settings/Language.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace app {

void OpenReleasePage(bool chs) {
    const std::wstring address(settings::ReleasePageAddress);
    if (ui::ShellReady()) {
        ui::ShellOpen(address);
        return;
    }
    const std::wstring text = settings::SelectLanguage(settings::texts::OpenAddressYourself, chs) + L"\n\n" + address;
    ui::ShowMessageBox(text, ui::Application::Instance().Title(), ui::box::Ok);
}

}  // namespace app
