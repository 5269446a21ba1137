// morv-cli's "render" where its picture writing is not built in: the subcommand stays in the
// help, so that scripts see the same commands, and reports that it cannot run here.
#include <ostream>

#include "cli/CliCommands.h"

int RunRender(const FieldOptions&, const std::string&, const RenderOptions&, std::ostream& err) {
    err << "morv-cli: render is not built into this version\n";
    return 1;
}
