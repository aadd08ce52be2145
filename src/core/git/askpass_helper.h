#pragma once

#include <optional>

namespace corvane::askpass {

// Corvane's executable is also git's and ssh's askpass program during the
// remote commands it runs (see core/git/sign_in.h). When this process was
// started that way, asks the running Corvane the question in argv[1],
// prints the answer and a newline, and returns 0; it returns non-zero and
// prints nothing when there is no answer (refused, cancelled, withdrawn, a
// wrong secret, no Corvane). Nothing when the process is not a helper.
// Needs no application object and shows nothing.
std::optional<int> runHelperIfAsked(int argc, char **argv);

} // namespace corvane::askpass
