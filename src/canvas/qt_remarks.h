// Qt's remarks on standard error that tell the user nothing they can act on.
#pragma once

namespace tonvelle {

// From now on, Qt's remark that XDG_RUNTIME_DIR is not set (a root shell, sudo,
// cron) is dropped: Qt then uses a private directory of its own, which is all
// the programs need. Every other message goes where it went before.
void DropRuntimeDirectoryRemark();

}  // namespace tonvelle
