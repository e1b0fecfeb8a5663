/*
 * Writes a text report about another process with the help of libdwfl. writeCrashReport() chooses
 * a folder, makes room in it and opens the file, then has ReportWriter attach to the process and
 * write the header, the crashed thread, the other threads and the modules. libdwfl calls back for
 * each frame and module, with the writer as the user pointer. Errors go to showError as text.
 */
#include "CrashReport.h"

#include "adapters/host/Folders.h"
#include "adapters/host/HostFacts.h"
#include "base/Bytes.h"
#include "base/CHandle.h"
#include "base/Crypto.h"
#include "base/Files.h"
#include "base/Text.h"

#include <cstring>
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fmt/core.h>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kMaxFrames = 128;

// Names that are not mangled C++, such as main, make __cxa_demangle return null and are kept as
// they are. Its result comes from malloc, hence the free.
std::string demangled(const char* symbol) {
    const zr::CHandle<char, free> name(abi::__cxa_demangle(symbol, nullptr, nullptr, nullptr));
    return name ? name.get() : symbol;
}

std::string describeAddress(Dwfl* process, Dwarf_Addr address) {
    Dwfl_Module* module = dwfl_addrmodule(process, address);
    if (!module)
        return "??";
    Dwarf_Addr base = 0;
    const std::filesystem::path file =
        dwfl_module_info(module, nullptr, &base, nullptr, nullptr, nullptr, nullptr, nullptr);
    const char* symbol = dwfl_module_addrname(module, address);
    // The offset is relative to the module, so it stays the same wherever the module was loaded:
    // address 0x7f0000001234 with base 0x7f0000000000 gives +0x1234.
    std::string text =
        fmt::format("{} [{}+{:#x}]", symbol ? demangled(symbol) : "??", file.filename().string(), address - base);
    int line = 0;
    // Without line information there is no source, and the text ends after the offset.
    if (const char* source =
            dwfl_lineinfo(dwfl_module_getsrc(module, address), nullptr, &line, nullptr, nullptr, nullptr))
        text += fmt::format(" at {}:{}", source, line);
    return text;
}

class ReportWriter {
public:
    ReportWriter(const WatchDogDumpInfo& info, std::ostream& out) : m_info(info), m_out(out) {}

    /// 0, or an error number.
    int attach() {
        // Static because libdwfl keeps the pointer for as long as the session lasts.
        static const Dwfl_Callbacks callbacks{.find_elf = dwfl_linux_proc_find_elf,
                                              .find_debuginfo = dwfl_standard_find_debuginfo};
        unsetenv("DEBUGINFOD_URLS"); // the crashed process cannot wait for downloads
        m_process.reset(dwfl_begin(&callbacks));
        // The modules are reported before the attach, since unwinding needs the frame tables in
        // them. The final false says that the threads are not stopped yet, so libdwfl has to stop
        // them itself.
        const int error = dwfl_linux_proc_report(m_process.get(), m_info.processId);
        dwfl_report_end(m_process.get(), nullptr, nullptr);
        return error != 0 ? error : dwfl_linux_proc_attach(m_process.get(), m_info.processId, false);
    }

    /// False when the faulting thread's stack could not be read.
    bool write() {
        m_out << fmt::format("Program: {} (process {})\nSignal: {} ({}), code {}\nFault address: {:#x}\n",
                             m_info.exeName, m_info.processId, m_info.signal, strsignal(m_info.signal),
                             m_info.signalCode, m_info.faultAddress);
        // The crashed thread comes first in the report and alone decides the result. The loop
        // below skips it, and an unreadable task folder merely leaves the other threads out.
        const bool unwound = writeStack(m_info.threadId);
        std::error_code ignored;
        for (const auto& task : std::filesystem::directory_iterator(taskFolder(), ignored)) {
            if (const pid_t thread = std::atoi(task.path().filename().c_str()); thread != m_info.threadId)
                writeStack(thread);
        }
        m_out << "\nModules:\n";
        dwfl_getmodules(m_process.get(), &ReportWriter::onModule, this, 0);
        return unwound;
    }

private:
    std::string taskFolder() const { return fmt::format("/proc/{}/task", m_info.processId); }

    bool writeStack(pid_t thread) {
        const std::string name = zr::readFile(fmt::format("{}/{}/comm", taskFolder(), thread)).value_or("");
        m_out << fmt::format("\nThread {} \"{}\"{}:\n", thread, zr::trimmed(name),
                             thread == m_info.threadId ? " (crashed)" : "");
        m_frames = 0;
        dwfl_getthread_frames(m_process.get(), thread, &ReportWriter::onFrame, this);
        // The count decides, not the return value of dwfl_getthread_frames: a stack cut off at
        // kMaxFrames has been read too.
        return m_frames > 0;
    }

    static int onFrame(Dwfl_Frame* frame, void* user) {
        auto& self = *static_cast<ReportWriter*>(user);
        Dwarf_Addr address = 0;
        // Set when the frame was stopped at this very instruction, as by a signal. Otherwise a
        // return address of 0x1005 is printed as such but looked up as 0x1004.
        bool interrupted = false;
        if (!dwfl_frame_pc(frame, &address, &interrupted))
            return DWARF_CB_ABORT;
        // A return address lies just behind its call, possibly in the next function.
        self.m_out << fmt::format("  #{:<3} {:#018x} {}\n", self.m_frames, address,
                                  describeAddress(self.m_process.get(), address - (interrupted ? 0 : 1)));
        // Numbers run from 0 to 127. Stopping there keeps an endless recursion from filling the
        // report.
        return ++self.m_frames < kMaxFrames ? DWARF_CB_OK : DWARF_CB_ABORT;
    }

    static int onModule(Dwfl_Module* module, void**, const char* name, Dwarf_Addr base, void* user) {
        Dwarf_Addr unused = 0;
        const unsigned char* id = nullptr;
        if (dwfl_module_getelf(module, &unused)) {
            // The size is 0 without a build id and negative on an error; both become an empty id.
            const std::size_t size = std::max(dwfl_module_build_id(module, &id, &unused), 0);
            static_cast<ReportWriter*>(user)->m_out
                << fmt::format("  {:#018x} {} build id {}\n", base, name, zr::crypto::toHex(zr::asText({id, size})));
        }
        return DWARF_CB_OK;
    }

    // Both are references, so the crash data and the stream must outlive the writer.
    const WatchDogDumpInfo& m_info;
    std::ostream& m_out;
    zr::CHandle<Dwfl, dwfl_end> m_process;
    int m_frames = 0;
};

/// The root's "minidump", or the user's own when that cannot be written.
std::filesystem::path writableDumpFolder(const std::filesystem::path& root) {
    // If neither folder is writable, the last candidate is returned, and opening the report there
    // fails with a message.
    std::filesystem::path dumps;
    for (const std::filesystem::path& candidate : {root, zr::GetAppDataFolder()}) {
        dumps = candidate / "minidump";
        std::error_code ignored;
        create_directories(dumps, ignored);
        if (is_directory(dumps, ignored) && access(dumps.c_str(), W_OK) == 0)
            break;
    }
    return dumps;
}

void CleanDumpFolder(const std::filesystem::path& folder, std::size_t maxDumps) {
    // One place is left for the new report: a limit of 10 keeps 9 older ones. A limit of 0 counts
    // as 1, which keeps the unsigned subtraction from wrapping.
    zr::keepNewestFiles(folder, ".dmp", std::max<std::size_t>(maxDumps, 1) - 1);
}

} // namespace

void writeCrashReport(const WatchDogDumpInfo& info, const DumpFolder& folder, const std::string& faultingModule,
                      const ShowCrashError& showError) {
    const std::filesystem::path dumps = writableDumpFolder(folder.root);
    CleanDumpFolder(dumps, folder.maxDumps);

    const std::string subject = info.exeName + (faultingModule.empty() ? "" : "_" + faultingModule);
    const std::string path = dumps / fmt::format("dump_{}-{}.dmp", zr::safeFileName(subject), zr::fileNameStamp());
    std::ofstream file(path);
    if (!file)
        return showError(fmt::format("Failed to open file path '{}' while generating crash dump", path));
    ReportWriter writer(info, file);
    if (const int error = writer.attach())
        return showError(fmt::format("Open process fail,Error:{}", error));
    // The stream buffers its output, so a full disk may not show before the flush.
    if (!writer.write() || !file.flush())
        showError(fmt::format("MiniDumpWriteDump failed. Error: {}", errno));
}
