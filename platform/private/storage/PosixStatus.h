// The storage kit's C calls (fs_attr.h, fs_query.h) answer as POSIX calls
// do: -1 with errno set. These helpers turn a status code into the errno
// value of the same meaning, and set errno from one.
#pragma once

#include <SupportDefs.h>

namespace bekit {

// The errno value for `status` (EIO for codes without one of their own).
int ErrnoOf(status_t status);

// Sets errno from `status` and returns -1, for the int-returning calls.
int FailWith(status_t status);

}  // namespace bekit
