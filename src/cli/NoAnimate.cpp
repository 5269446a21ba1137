// morv-cli's "animate" where no GIF library is built in (the Windows cross-build): the
// subcommand stays in the help, so that scripts see the same commands, and reports that it
// cannot run here.
#include <ostream>

#include "cli/CliCommands.h"

int RunAnimate(const FieldOptions&, const std::string&, const AnimateOptions&, std::ostream& err) {
    err << "morv-cli: animate is not built into this version\n";
    return 1;
}
