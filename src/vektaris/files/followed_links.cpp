// Following symbolic links one name at a time, as the kernel does, so that its rule for links
// in shared directories holds even where the program reads a link itself.
#include "files/safe_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As many as the kernel follows in one name.
constexpr int linkLimit = 40;

// The names of a path, last first, so that the next one is at the back.
void pushNames(const std::string& path, std::vector<std::string>& left) {
    size_t end = path.size();
    while (end > 0) {
        const size_t slash = path.rfind('/', end - 1);
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        const std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            left.push_back(name);
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Up one level of a path that holds no links, so that the parent is found by its name alone.
std::string parentOf(const std::string& path) {
    if (path == "/")
        return path;
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path.empty() || last == "..")
        return joined(path, "..");
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Sticky and writable by others, as the system's temporary directory.
bool isShared(const struct stat& directory) {
    return (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
}

} // namespace

bool Follow_Links(const char* path, std::string& resolved, bool* through_shared_directory) {
    if (through_shared_directory)
        *through_shared_directory = false;
    std::string done = path[0] == '/' ? "/" : "";
    std::vector<std::string> left;
    pushNames(path, left);
    int links = 0;
    while (!left.empty()) {
        const std::string name = left.back();
        left.pop_back();
        if (name == "..") {
            done = parentOf(done);
            continue;
        }
        const std::string candidate = joined(done, name);
        struct stat link;
        if (lstat(candidate.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            done = candidate;
            continue;
        }
        struct stat directory;
        if (++links > linkLimit) {
            errno = ELOOP;
            return false;
        }
        if (stat(done.empty() ? "." : done.c_str(), &directory) != 0)
            return false;
        const bool shared = isShared(directory);
        // Another user's link in a shared directory may lead anywhere the victim can write.
        if (shared && link.st_uid != geteuid() && link.st_uid != directory.st_uid) {
            errno = EACCES;
            return false;
        }
        std::vector<char> target(link.st_size > 0 ? link.st_size + 1 : 4096);
        const ssize_t length = readlink(candidate.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            return false;
        if (shared && through_shared_directory)
            *through_shared_directory = true;
        const std::string to(target.data(), static_cast<size_t>(length));
        if (to[0] == '/')
            done = "/";
        pushNames(to, left);
    }
    resolved = done.empty() ? "." : done;
    return true;
}
