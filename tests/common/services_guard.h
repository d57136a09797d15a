#pragma once
// RAII guard for the core's services: keeps them as they are when it is made and puts them back
// when it goes, so a test can put its own stand-ins into core::services() (a recorded opener, a
// New Plan dialog that answers at once) without leaking them into the next test function.

#include "core/services.h"

namespace guards {

class Services {
public:
    Services() : m_saved(core::services()) {}
    ~Services() { core::services() = m_saved; }
    Services(const Services &) = delete;
    Services &operator=(const Services &) = delete;
    core::Services *operator->() const { return &core::services(); }

private:
    core::Services m_saved;
};

} // namespace guards
