// A failure that leaves the handler that raised it and is shown to the user
// by the failure guard; the program goes on running.
#pragma once

#include <stdexcept>
#include <string>

namespace qe {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qe
