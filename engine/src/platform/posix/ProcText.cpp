// Readers of the /proc texts of the process list.
#include "platform/posix/ProcText.h"

namespace platform
{

namespace
{
// Picks the state, parent id and program name out of /proc texts that the caller has already read.
// Texts that are too short or malformed give 0 or a fallback rather than an error.
std::string LastPart(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

char StateFromStat(const std::string& stat)
{
    // The name may contain ")", so the last one ends it: in "42 (a) b) S 7" the state S sits two
    // places after it and the parent's first digit four places after it.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
    {
        return 0;
    }
    return stat[close + 2];
}

int ParentFromStat(const std::string& stat)
{
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size() || stat[close + 3] != ' ')
    {
        return 0;
    }
    int parent = 0;
    for (std::size_t i = close + 4; i < stat.size() && stat[i] >= '0' && stat[i] <= '9'; ++i)
    {
        // Checked before multiplying, so the largest result is 1000000009, which still fits an
        // int.
        if (parent > 100000000)
        {
            return 0;
        }
        parent = parent * 10 + (stat[i] - '0');
    }
    return parent;
}

std::string ProgramNameFrom(bool haveLink, const std::string& exeLink, const std::string& cmdline,
                            const std::string& comm)
{
    if (haveLink)
    {
        std::string path = exeLink;
        const std::string deleted = " (deleted)";
        // "/usr/bin/tool (deleted)" becomes "tool"; Linux appends the suffix once the program file
        // has been removed.
        if (path.size() > deleted.size() &&
            path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        {
            path.resize(path.size() - deleted.size());
        }
        return LastPart(path);
    }
    // Other users' processes hide their program file; argv[0] still tells it.
    const std::string first = cmdline.substr(0, cmdline.find('\0'));
    if (!first.empty())
    {
        return LastPart(first);
    }
    // Kernel threads have an empty cmdline, so comm is what names them.
    std::string name = comm;
    while (!name.empty() && name.back() == '\n')
    {
        name.pop_back();
    }
    return name;
}

} // namespace platform
