// The texts of the errors that end the program, and the choice between them.
#pragma once

#include <exception>

inline constexpr const char* OutOfMemoryText =
    "メモリの割り当てに失敗しました。メモリ不足の可能性があります。";
inline constexpr const char* UnexpectedErrorText = "予期しないエラーが発生しました。";

// The message for error: OutOfMemoryText for an allocation failure, UnexpectedErrorText for
// anything else. Called in a handler with std::current_exception().
const char* ErrorText(const std::exception_ptr& error);
