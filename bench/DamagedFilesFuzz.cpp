// Damaged-file fuzzing, run by hand (not in CI): makes small real WAV, AIFF, FLAC, MP3 and M4A files with tags
// and covers, damages copies of them (bit flips, truncation, sizes and counts set to 0 or their largest value,
// duplicated chunks), and feeds each through read, cover decode, analysis, export and the safe save in a child
// process of its own. Reports crashes, hangs, any save or export that reported success with changed or
// undecodable audio, and any step whose peak resident memory passes the limit; the damaged file of every finding
// is kept. The largest peak of each step over all cases is printed at the end.
//
//   DamagedFilesFuzz [--cases N] [--jobs J] [--seed S] [--first K] [--timeout SECONDS] [--memory MB] [--out DIR]
//   DamagedFilesFuzz --case FILE WORKDIR     (one file in this process, as a child runs it)
#include "fuzz/FuzzCase.h"
#include "fuzz/FuzzMutations.h"
#include "fuzz/FuzzSeeds.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

struct Options
{
    int cases = 1000;
    int jobs = 4;
    int seed = 1;
    int first = 0;
    double timeoutSeconds = 30.0;
    int memoryLimitMb = 1024; // a step that peaks above this resident size is a finding
    juce::File out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sondrix-fuzz");
};

// A child's exit code when it has findings to report; they are on its output.
constexpr int findingsExit = 10;

#if defined(__SANITIZE_ADDRESS__)
// Set when the build uses AddressSanitizer. It switches off the address space limit in runOne and
// is named in the parent's heading.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// A child's line on its output with one step's peak resident memory: "peak <MB> <step>".
constexpr const char* peakPrefix = "peak ";

// The process's peak resident size in MB since the last reset (VmHWM), and the reset of that peak to what is
// resident now; -1 where /proc says nothing.
int residentPeakMb()
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("VmHWM:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue() / 1024;
    return -1;
}

void resetResidentPeak()
{
    const auto fd = ::open ("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        if (::write (fd, "5", 1) < 0)
        {
        }
        ::close (fd);
    }
}

// In the child: step names go to fd 3 so that the parent knows where a crash or a hang happened; each step's peak
// resident memory goes to the output.
int runOne (const juce::File& file, const juce::File& work)
{
    // A runaway allocation or file should end this case, not the machine.
    if (!sanitized)
    {
        const rlimit memory{(rlim_t)6 << 30, (rlim_t)6 << 30};
        ::setrlimit (RLIMIT_AS, &memory);
    }
    const rlimit fileSize{(rlim_t)1 << 30, (rlim_t)1 << 30};
    ::setrlimit (RLIMIT_FSIZE, &fileSize);

    work.createDirectory();
    juce::String current;
    const auto endStep = [&current]
    {
        if (current.isNotEmpty())
            std::printf ("%s%d %s\n", peakPrefix, residentPeakMb(), current.toRawUTF8());
    };
    const auto findings = sxfuzz::runCase (file, work,
                                           [&] (const char* step)
                                           {
                                               endStep();
                                               current = step;
                                               resetResidentPeak();
                                               const auto line = juce::String (step) + "\n";
                                               if (::write (3, line.toRawUTF8(), line.getNumBytesAsUTF8()) < 0)
                                               {
                                               }
                                           });
    endStep();
    bool faults = false;
    for (const auto& finding : findings)
    {
        std::printf ("%s\n", finding.toRawUTF8());
        faults = faults || !finding.startsWith ("note: ");
    }
    std::fflush (stdout);
    work.deleteRecursively();
    return faults ? findingsExit : 0;
}

// One child in flight. The pid is also the number of its process group, and stepPipe is the
// parent's end for reading step names, closed once the child has been dealt with.
struct Running
{
    int index = 0;
    pid_t pid = -1;
    int stepPipe = -1;
    Clock::time_point start;
    juce::File file, work, log;
    juce::String format, mutation, lastStep;
};

// Takes whatever the pipe holds now and returns the last line that isn't empty, or the lastStep
// passed in if nothing new came. The descriptor must be non-blocking: read then gives -1 when the
// pipe is empty and 0 once the writers have closed it, and both end the loop.
juce::String readSteps (int fd, juce::String lastStep)
{
    char buffer[512];
    for (;;)
    {
        const auto n = ::read (fd, buffer, sizeof (buffer) - 1);
        if (n <= 0)
            break;
        buffer[n] = 0;
        juce::StringArray lines;
        lines.addLines (juce::String::fromUTF8 (buffer, (int)n));
        lines.removeEmptyStrings();
        if (!lines.isEmpty())
            lastStep = lines[lines.size() - 1];
    }
    return lastStep;
}

// Starts this same program again with --case. The file, work and log of r must be set beforehand;
// pid, stepPipe and start are filled in here.
bool spawn (Running& r, const juce::String& self)
{
    int pipeFds[2];
    if (::pipe (pipeFds) != 0)
        return false;
    // Converted before the fork and kept in named strings, because argv holds bare pointers into
    // them that must stay valid until execv.
    const auto path = self.toStdString(), file = r.file.getFullPathName().toStdString(),
               work = r.work.getFullPathName().toStdString(), log = r.log.getFullPathName().toStdString();

    r.pid = ::fork();
    // The child leads a process group of its own, so a hang can be killed together with anything
    // the child started. Its end of the pipe becomes descriptor 3, where runOne writes the steps.
    if (r.pid == 0)
    {
        ::setpgid (0, 0);
        ::dup2 (pipeFds[1], 3);
        // Output and errors share one log, so the parent finds printed findings and a sanitizer's
        // report in the same place.
        const auto logFd = ::open (log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2 (logFd, 1);
        ::dup2 (logFd, 2);
        // With the program's name these make the four arguments that main checks for. If execv
        // fails the child leaves with 127, which the parent reports as a crash with that exit
        // code.
        const char* argv[] = {path.c_str(), "--case", file.c_str(), work.c_str(), nullptr};
        ::execv (path.c_str(), const_cast<char* const*> (argv));
        ::_exit (127);
    }
    ::close (pipeFds[1]);
    // The parent has closed its own writing end, otherwise the pipe would never report its end.
    // Non-blocking reads let one loop serve all the children without waiting on a quiet one.
    r.stepPipe = pipeFds[0];
    ::fcntl (r.stepPipe, F_SETFL, O_NONBLOCK);
    r.start = Clock::now();
    return r.pid > 0;
}

Options parse (int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String name (argv[i]), value (argv[i + 1]);
        if (name == "--cases")
            o.cases = value.getIntValue();
        else if (name == "--jobs")
            o.jobs = juce::jmax (1, value.getIntValue());
        else if (name == "--seed")
            o.seed = value.getIntValue();
        else if (name == "--first")
            o.first = value.getIntValue();
        else if (name == "--timeout")
            o.timeoutSeconds = value.getDoubleValue();
        else if (name == "--memory")
            o.memoryLimitMb = juce::jmax (1, value.getIntValue());
        else if (name == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }
    return o;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && std::strcmp (argv[1], "--case") == 0)
        return runOne (juce::File (argv[2]), juce::File (argv[3]));

    const auto options = parse (argc, argv);
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto cases = options.out.getChildFile ("cases");
    const auto findingsDir = options.out.getChildFile ("findings");
    options.out.getChildFile ("work").deleteRecursively();
    cases.deleteRecursively();
    cases.createDirectory();
    findingsDir.createDirectory();

    const auto seeds = sxfuzz::makeSeeds (options.out.getChildFile ("seeds"), juce::File (SONDRIX_FIXTURES));
    if (seeds.empty())
        return 1;
    std::vector<sxfuzz::Structure> structures;
    for (const auto& seed : seeds)
    {
        structures.push_back (sxfuzz::findStructure (seed.bytes, seed.extension));
        const auto& s = structures.back();
        std::printf ("seed %-6s %7d bytes: %3d numbers, %3d pieces, %d pictures\n", seed.name.toRawUTF8(),
                     (int)seed.bytes.getSize(), (int)s.numbers.size(), (int)s.pieces.size(), (int)s.pictures.size());
    }

    std::printf ("%d cases from case %d, seed %d, %d jobs, %d seeds, timeout %.0f s, memory %d MB, %s build\n",
                 options.cases, options.first, options.seed, options.jobs, (int)seeds.size(), options.timeoutSeconds,
                 options.memoryLimitMb, sanitized ? "sanitizer" : "plain");
    std::fflush (stdout);

    std::map<juce::String, int> perFormat, perKind, notes;
    std::map<juce::String, std::pair<int, int>> peaks; // per step: the largest peak in MB, and its case
    int findingCount = 0;
    double longest = 0.0;
    const auto started = Clock::now();
    std::vector<Running> running;
    int next = options.first;
    const int end = options.first + options.cases;

    const auto report = [&] (const Running& r, const juce::String& kind, const juce::String& detail)
    {
        ++findingCount;
        ++perKind[kind];
        const auto kept = findingsDir.getChildFile (juce::String (r.index) + "-" + kind + r.file.getFileExtension());
        r.file.copyFileTo (kept);
        std::printf ("case %d %s: %s at step \"%s\" (%s)\n    %s\n    kept as %s\n", r.index, r.format.toRawUTF8(),
                     kind.toRawUTF8(), r.lastStep.toRawUTF8(), r.mutation.toRawUTF8(),
                     detail.trim().replace ("\n", "\n    ").toRawUTF8(), kept.getFullPathName().toRawUTF8());
        std::fflush (stdout);
    };

    while (next < end || !running.empty())
    {
        while (next < end && (int)running.size() < options.jobs)
        {
            const auto& seed = seeds[(size_t)next % seeds.size()];
            juce::Random random ((juce::int64)options.seed * 1000003 + next);
            auto bytes = seed.bytes;
            Running r;
            r.index = next;
            r.format = sxfuzz::formatOf (seed) + " (" + seed.name + ")";
            r.mutation = sxfuzz::mutate (bytes, structures[(size_t)next % seeds.size()], random);
            r.file = cases.getChildFile ("case-" + juce::String (next) + seed.extension);
            r.work = options.out.getChildFile ("work").getChildFile (juce::String (next));
            r.log = cases.getChildFile ("case-" + juce::String (next) + ".log");
            r.file.replaceWithData (bytes.getData(), bytes.getSize());
            ++perFormat[sxfuzz::formatOf (seed)];
            if (!spawn (r, self))
            {
                std::printf ("could not start a child\n");
                return 1;
            }
            running.push_back (r);
            ++next;
        }

        ::usleep (5000);
        for (auto it = running.begin(); it != running.end();)
        {
            auto& r = *it;
            r.lastStep = readSteps (r.stepPipe, r.lastStep);
            const auto seconds = std::chrono::duration<double> (Clock::now() - r.start).count();
            int status = 0;
            const auto done = ::waitpid (r.pid, &status, WNOHANG);
            if (done == 0 && seconds <= options.timeoutSeconds)
            {
                ++it;
                continue;
            }
            if (done == 0)
            {
                ::kill (-r.pid, SIGKILL);
                ::waitpid (r.pid, &status, 0);
                report (r, "hang", "still running after " + juce::String (seconds, 1) + " s");
            }
            else
            {
                r.lastStep = readSteps (r.stepPipe, r.lastStep);
                longest = juce::jmax (longest, seconds);
                const auto log = r.log.loadFileAsString();
                if (WIFSIGNALED (status))
                    report (r, "crash",
                            "signal " + juce::String (::strsignal (WTERMSIG (status))) + "\n" +
                                log.getLastCharacters (3000));
                else if (WEXITSTATUS (status) != 0 && WEXITSTATUS (status) != findingsExit)
                    report (r, "crash",
                            "exit code " + juce::String (WEXITSTATUS (status)) + "\n" + log.getLastCharacters (3000));
                else
                {
                    juce::StringArray audio, memory;
                    for (const auto& line : juce::StringArray::fromLines (log))
                    {
                        if (line.startsWith ("note: "))
                            ++notes[line.substring (6)];
                        else if (line.startsWith (peakPrefix))
                        {
                            const auto mb = line.substring ((int)std::strlen (peakPrefix)).getIntValue();
                            const auto step = line.fromFirstOccurrenceOf (" ", false, false)
                                                  .fromFirstOccurrenceOf (" ", false, false);
                            auto& peak = peaks[step];
                            if (mb > peak.first)
                                peak = {mb, r.index};
                            if (mb > options.memoryLimitMb)
                                memory.add ("step \"" + step + "\" peaked at " + juce::String (mb) + " MB resident");
                        }
                        else if (WEXITSTATUS (status) == findingsExit && line.isNotEmpty())
                            audio.add (line);
                    }
                    if (!audio.isEmpty())
                        report (r, "audio", audio.joinIntoString ("\n"));
                    if (!memory.isEmpty())
                        report (r, "memory", memory.joinIntoString ("\n"));
                }
            }
            ::close (r.stepPipe);
            r.file.deleteFile();
            r.log.deleteFile();
            r.work.deleteRecursively();
            it = running.erase (it);
        }
    }

    const auto total = std::chrono::duration<double> (Clock::now() - started).count();
    std::printf ("\n%d cases in %.0f s (longest %.1f s):", options.cases, total, longest);
    for (const auto& [format, count] : perFormat)
        std::printf (" %s %d", format.toRawUTF8(), count);
    std::printf ("\n%d findings", findingCount);
    for (const auto& [kind, count] : perKind)
        std::printf (", %s %d", kind.toRawUTF8(), count);
    std::printf ("\n");
    for (const auto& [note, count] : notes)
        std::printf ("note, %d cases: %s\n", count, note.toRawUTF8());
    std::printf ("largest peak resident memory per step:");
    for (const auto& [step, peak] : peaks)
        std::printf (" %s %d MB (case %d);", step.toRawUTF8(), peak.first, peak.second);
    std::printf ("\n");
    return findingCount == 0 ? 0 : 2;
}
