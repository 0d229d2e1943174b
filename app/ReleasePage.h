// Opening the release web page: through the shell when it can be used;
// otherwise the address is shown in a message box for the user to type or
// copy (Ctrl+C copies a message box's text), never nothing at all.
#pragma once

namespace app {

// `chs`: the box's text in Chinese (else English).
void OpenReleasePage(bool chs);

}  // namespace app
