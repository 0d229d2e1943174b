#include "app/Program.h"

#include <memory>
#include <string>

#include "app/FrmMain.h"
#include "settings/Language.h"
#include "ui/Application.h"
#include "ui/System.h"

namespace app {

namespace {

// True when another live instance runs. An atom left behind by an instance
// that was killed (no live process holds the instance marker) is taken over.
bool AnotherInstanceRuns() {
    const bool alone = ui::TryHoldInstanceMarker(kInstanceAtom);
    if (!alone) return true;
    if (ui::GlobalAtomExists(kInstanceAtom)) ui::DeleteGlobalAtom(kInstanceAtom);
    return false;
}

}  // namespace

int RunProgram() {
    // COM first, as the shell's functions ask; a refusal is reported where
    // the shell would be used (OpenReleasePage).
    ui::InitializeShell();
    if (AnotherInstanceRuns()) {
        ui::ShowMessageBox(std::wstring(settings::texts::AlreadyRunning),
                           std::wstring(settings::texts::AlreadyRunningCaption), ui::box::Ok);
        return 0;
    }
    ui::AddGlobalAtom(kInstanceAtom);
    ui::Application& app = ui::Application::Instance();
    app.SetTitle(std::wstring(settings::texts::DesignTitle));
    app.Guard([&app] {
        auto overlay = std::make_unique<TFrmMain>();
        TFrmMain& main = *overlay;
        app.Adopt(std::move(overlay));
        app.SetMainForm(&main);
        if (app.Terminated()) return;
        main.Show();
        app.Run();
    });
    ui::DeleteGlobalAtom(kInstanceAtom);
    // Newest first: a settings window still open is destroyed (and saves)
    // before the overlay, whose icon leaves the notification area with it.
    app.DestroyForms();
    return 0;
}

}  // namespace app
