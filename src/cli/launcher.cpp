// SPDX-License-Identifier: GPL-3.0-or-later
// The program a user runs, which only chooses: the window's program for the
// window's arguments, the command line's program for anything else, both at
// fixed places beside it, with the same arguments and environment. It links
// no library, not even the C library, and so costs the window hardly more
// than its own start: the C library's start alone (the loader's, or a static
// one's) probes the processor with dozens of CPUID instructions, each of
// them a trap to the hypervisor on a virtual machine, which costs more there
// than everything else this program does.
//
// Freestanding x86-64 Linux: the entry point, the system calls and the few
// string operations are its own, and nothing in it may need a relocation
// (it is a static position-independent program that no loader relocates):
// no table of addresses, no static object with a constructor.
#include "launch_rule.h"

namespace {

constexpr long sysWrite = 1;
constexpr long sysExecve = 59;
constexpr long sysExit = 60;
constexpr long sysReadlink = 89;

long systemCall(long number, long a, long b, long c) {
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c)
                 : "rcx", "r11", "memory");
    return result;
}

template <typename T> long word(T* pointer) {
    return reinterpret_cast<long>(pointer);
}

[[noreturn]] void exitWith(int status) {
    systemCall(sysExit, status, 0, 0);
    __builtin_unreachable();
}

constexpr int pathCapacity = 4096;

// A text built in a fixed buffer; what does not fit is left out.
struct Text {
    char bytes[2 * pathCapacity];
    long length = 0;
    void add(const char* text) {
        while (*text && length < static_cast<long>(sizeof bytes) - 1)
            bytes[length++] = *text++;
        bytes[length] = '\0';
    }
    void addNumber(long number) {
        char digits[24];
        int count = 0;
        do
            digits[count++] = static_cast<char>('0' + number % 10);
        while ((number /= 10) > 0);
        while (count > 0 && length < static_cast<long>(sizeof bytes) - 1)
            bytes[length++] = digits[--count];
        bytes[length] = '\0';
    }
};

bool startsWith(const char* text, const char* prefix) {
    while (*prefix)
        if (*text++ != *prefix++)
            return false;
    return true;
}

// The value of an environment variable, or null.
const char* variable(char** environment, const char* name) {
    for (char** entry = environment; *entry; ++entry) {
        const char* e = *entry;
        const char* n = name;
        while (*n && *e == *n)
            ++e, ++n;
        if (!*n && *e == '=')
            return e + 1;
    }
    return nullptr;
}

// Polish when the first set of LC_ALL, LC_MESSAGES and LANG names Polish, as
// the command line decides it.
bool polish(char** environment) {
    const char* value = variable(environment, "LC_ALL");
    if (!value || !*value)
        value = variable(environment, "LC_MESSAGES");
    if (!value || !*value)
        value = variable(environment, "LANG");
    return value && startsWith(value, "pl") &&
           (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == '@');
}

// The reasons an installation can give, as the C library words them.
const char* reason(long error) {
    if (error == 2)
        return "No such file or directory";
    if (error == 13)
        return "Permission denied";
    if (error == 8)
        return "Exec format error";
    return nullptr;
}

// Said when the command line's program cannot be started, in one line.
[[noreturn]] void cannotStart(const char* path, long error, char** environment) {
    Text message;
    message.add(polish(environment) ? "regresja: nie można uruchomić " : "regresja: cannot start ");
    message.add(path);
    message.add(": ");
    if (const char* text = reason(error)) {
        message.add(text);
    } else {
        message.add("error ");
        message.addNumber(error);
    }
    message.add("\n");
    systemCall(sysWrite, 2, word(message.bytes), message.length);
    exitWith(1);
}

} // namespace

extern "C" [[noreturn]] void startProgram(long* stack) {
    const int argc = static_cast<int>(stack[0]);
    char** argv = reinterpret_cast<char**>(stack + 1);
    char** environment = argv + argc + 1;

    // This program's folder, its links resolved: the others lie beside it.
    // One buffer, the folder kept and each program's name put after it, so
    // that the stack's pages touched are few (each is a fault to the kernel).
    Text path;
    const long length =
        systemCall(sysReadlink, word("/proc/self/exe"), word(path.bytes), pathCapacity);
    if (length <= 0 || length >= pathCapacity)
        cannotStart("/proc/self/exe", length < 0 ? -length : 36, environment);
    path.length = length;
    while (path.length > 0 && path.bytes[path.length - 1] != '/')
        --path.length;
    const long folder = path.length;

    if (cli::windowAtOnce(argc, argv)) {
        path.add(REGRESJA_WINDOW_PROGRAM);
        // Returns only where the window's program cannot be started; the
        // command line then says why, in the user's language.
        systemCall(sysExecve, word(path.bytes), word(argv), word(environment));
        path.length = folder;
    }
    path.add(REGRESJA_COMMAND_LINE_PROGRAM);
    const long error = systemCall(sysExecve, word(path.bytes), word(argv), word(environment));
    cannotStart(path.bytes, -error, environment);
}

// The entry point: the stack holds argc, the arguments and the environment.
asm(".text\n"
    ".globl _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    xor %ebp, %ebp\n"
    "    mov %rsp, %rdi\n"
    "    and $-16, %rsp\n"
    "    call startProgram\n"
    "    hlt\n");
