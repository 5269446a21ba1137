/*
 * Rethrows the stored exception so that the catch clauses can sort it by type.
 */
#include "shell/ErrorText.h"

#include <new>

const char* ErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryText;
    } catch (...) {
        return UnexpectedErrorText;
    }
}
