#include "velt_error.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

velt_error::velt_error(const std::string& message, const std::string& callStackText)
    : std::runtime_error(message), callStack(callStackText)
{
}

namespace {
// The symbol session of the process: reported once, shared by every thread under a lock.
class SymbolSession
{
public:
    static SymbolSession& Instance()
    {
        static SymbolSession session;
        return session;
    }

    std::string FrameText(void* address)
    {
        std::lock_guard<std::mutex> guard(mMutex);
        if (!mDwfl)
            return std::string();
        // Modules loaded since the last report (plug-ins) are picked up here.
        dwfl_report_begin_add(mDwfl);
        dwfl_linux_proc_report(mDwfl, getpid());
        dwfl_report_end(mDwfl, nullptr, nullptr);

        const Dwarf_Addr addr = reinterpret_cast<Dwarf_Addr>(address);
        std::string text;
        Dwfl_Module* module = dwfl_addrmodule(mDwfl, addr);
        if (!module)
            return text;
        GElf_Off offset = 0;
        GElf_Sym symbol;
        const char* name = dwfl_module_addrinfo(module, addr, &offset, &symbol, nullptr, nullptr, nullptr);
        if (name) {
            text += ' ';
            text += Demangle(name);
            if (offset != 0) {
                char hex[32];
                std::snprintf(hex, sizeof hex, "+0x%llx", static_cast<unsigned long long>(offset));
                text += hex;
            }
        }
        if (Dwfl_Line* line = dwfl_module_getsrc(module, addr)) {
            int lineNumber = 0;
            const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr);
            if (file) {
                std::string fileName(file);
                const auto slash = fileName.find_last_of("/\\");
                if (slash != std::string::npos)
                    fileName = fileName.substr(slash + 1);
                text += " in " + fileName + "(" + std::to_string(lineNumber) + ")";
            }
        }
        return text;
    }

private:
    SymbolSession()
    {
        mCallbacks.find_elf = dwfl_linux_proc_find_elf;
        mCallbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        mCallbacks.debuginfo_path = nullptr;
        mCallbacks.section_address = nullptr;
        mDwfl = dwfl_begin(&mCallbacks);
    }
    ~SymbolSession()
    {
        if (mDwfl)
            dwfl_end(mDwfl);
    }

    static std::string Demangle(const char* name)
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         std::free);
        return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
    }

    Dwfl_Callbacks mCallbacks {};
    Dwfl* mDwfl = nullptr;
    std::mutex mMutex;
};
} // namespace

std::string GetFrameText(void* address) { return SymbolSession::Instance().FrameText(address); }

namespace {
// The stack text from the frame whose return address is startAt (all frames when it is not found).
std::string CallStackTextFrom(void* startAt, int fallbackSkip)
{
    void* frames[256];
    const int count = backtrace(frames, 256);
    int first = fallbackSkip;
    for (int i = 0; i < count; ++i) {
        if (frames[i] == startAt) {
            first = i;
            break;
        }
    }
    std::string text;
    for (int i = first; i < count; ++i) {
        // Return addresses point after the call; the byte before lies in the calling line.
        void* address = static_cast<char*>(frames[i]) - 1;
        text += "  ";
        text += GetFrameText(address);
        text += '\n';
    }
    return text;
}
} // namespace

__attribute__((noinline)) std::string GetCallStackText(int framesToSkip)
{
    return CallStackTextFrom(__builtin_return_address(0), framesToSkip);
}

std::string FormatAssertionMessage(const char* text, const char* sourceName, int line)
{
    // Ninja passes sources relative to the build folder; name them from the source tree's top.
    std::string source(sourceName ? sourceName : "");
    while (source.compare(0, 3, "../") == 0 || source.compare(0, 2, "./") == 0)
        source.erase(0, source[1] == '/' ? 2 : 3);
    return std::string("\"") + text + "\"\n(" + source + ", line " + std::to_string(line) + ")";
}

__attribute__((noinline)) void ThrowAssertion(const char* text, const char* sourceName, int line)
{
    // Skip this function so that the text starts in the function that checked.
    throw velt_error(FormatAssertionMessage(text, sourceName, line), CallStackTextFrom(__builtin_return_address(0), 0));
}
