#include "platform/registered_messages.h"

#include "platform/runtime_dir.h"

#include <cctype>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

// The session's table is a file of names, one a line; a name's id is
// kFirstRegisteredMessage plus its line number. Lines are only ever appended, under
// an exclusive lock, so an id once given stays.

std::string folded(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

MessageId lookupOrAppend(const std::string &key)
{
    auto dir = runtimeDirectory();
    if (!dir)
        return 0;
    const int fd = ::open((*dir + "/messages").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return 0;
    MessageId id = 0;
    if (::flock(fd, LOCK_EX) == 0) {
        const std::string text = readAll(fd);
        MessageId line = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                break; // a torn last line from a writer that died: written over below
            if (std::string_view(text).substr(start, end - start) == key) {
                id = kFirstRegisteredMessage + line;
                break;
            }
            ++line;
            start = end + 1;
        }
        if (id == 0 && kFirstRegisteredMessage + line <= kLastRegisteredMessage) {
            const std::string entry = key + "\n";
            if (::ftruncate(fd, static_cast<off_t>(start)) == 0 &&
                ::pwrite(fd, entry.data(), entry.size(), static_cast<off_t>(start)) ==
                    static_cast<ssize_t>(entry.size()))
                id = kFirstRegisteredMessage + line;
        }
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return id;
}

} // namespace

MessageId registerMessage(std::string_view name)
{
    if (name.empty() || name.find('\n') != std::string_view::npos)
        return 0;
    static std::mutex lock;
    static std::map<std::string, MessageId> known;
    const std::string key = folded(name);
    std::lock_guard guard(lock);
    auto it = known.find(key);
    if (it != known.end())
        return it->second;
    const MessageId id = lookupOrAppend(key);
    if (id != 0)
        known.emplace(key, id);
    return id;
}

} // namespace platform
