#pragma once
// A runtime error: leaves the running handler and the loop, and ends the run with the runtime's
// default handling (a message and a failing exit status). Thrown by the runtime and by the
// window it runs on.

#include <stdexcept>

namespace kov {

class RuntimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kov
