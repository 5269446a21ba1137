// Prints the ANSI code page that Wine gives a program in this locale (932 for Japanese, 1252
// for Western European): the tests of folders and arguments outside ASCII check that they
// run under the code page they claim to.
#include <windows.h>

#include <cstdio>

int main() {
    std::printf("%u\n", GetACP());
    return 0;
}
