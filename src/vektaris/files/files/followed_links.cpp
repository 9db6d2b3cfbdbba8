// Following symbolic links one name at a time, as the kernel does, so that its rule for links
// in shared directories holds even where the program reads a link itself.
#include "files/safe_file.h"
#include "files/walked_path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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

// Another user's link in a shared directory may lead anywhere the victim can write.
bool mayFollow(const struct stat& directory, const struct stat& link) {
    return !isShared(directory) || link.st_uid == geteuid() || link.st_uid == directory.st_uid;
}

// What a link holds, read from the descriptor of the link itself or by name in a directory.
bool readLink(int at, const char* name, off_t size, std::string& to) {
    std::vector<char> target(size > 0 ? size + 1 : 4096);
    const ssize_t length = readlinkat(at, name, target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size())
        return false;
    to.assign(target.data(), static_cast<size_t>(length));
    return true;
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
        if (!mayFollow(directory, link)) {
            errno = EACCES;
            return false;
        }
        std::string to;
        if (!readLink(AT_FDCWD, candidate.c_str(), link.st_size, to))
            return false;
        if (isShared(directory) && through_shared_directory)
            *through_shared_directory = true;
        if (to[0] == '/')
            done = "/";
        pushNames(to, left);
    }
    resolved = done.empty() ? "." : done;
    return true;
}

Walked_Path::~Walked_Path() {
    if (directory_fd >= 0)
        close(directory_fd);
}

Walked_Path::Walked_Path(Walked_Path&& other) noexcept
    : directory_fd(std::exchange(other.directory_fd, -1)), last(std::move(other.last)),
      shared(other.shared) {}

Walked_Path& Walked_Path::operator=(Walked_Path&& other) noexcept {
    if (this != &other) {
        if (directory_fd >= 0)
            close(directory_fd);
        directory_fd = std::exchange(other.directory_fd, -1);
        last = std::move(other.last);
        shared = other.shared;
    }
    return *this;
}

namespace {

int openRoot(const std::string& path) {
    return openat(AT_FDCWD, path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Steps from the directory at into the next one; false, the old one kept, when it is none.
bool stepInto(int& at, int next) {
    struct stat st;
    if (fstat(next, &st) != 0 || !S_ISDIR(st.st_mode)) {
        close(next);
        errno = ENOTDIR;
        return false;
    }
    close(at);
    at = next;
    return true;
}

} // namespace

// Each name is opened as it stands (O_PATH, no link followed) and judged by what the
// descriptor shows, so that what is judged is what is stepped through.
bool Walk_Path(const char* path, bool follow_last, Walked_Path& walked) {
    walked = Walked_Path();
    if (path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    int at = openRoot(path);
    if (at < 0)
        return false;
    std::vector<std::string> left;
    pushNames(path, left);
    int links = 0;
    std::string last = ".";
    bool shared = false;
    while (!left.empty()) {
        const std::string name = left.back();
        left.pop_back();
        const bool isLast = left.empty();
        if (name == "..") {
            const int parent = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0 || !stepInto(at, parent)) {
                close(at);
                return false;
            }
            continue;
        }
        // A directory on the way is opened as one, so that an automount point there is
        // mounted; anything else is opened as it stands to be looked at.
        int next =
            isLast ? -1 : openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && (isLast || errno == ENOTDIR))
            next = openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && isLast && errno == ENOENT) {
            last = name;
            break;
        }
        struct stat st;
        if (next < 0 || fstat(next, &st) != 0) {
            if (next >= 0)
                close(next);
            close(at);
            return false;
        }
        if (S_ISLNK(st.st_mode) && (!isLast || follow_last)) {
            struct stat directory;
            std::string to;
            int error = 0;
            if (++links > linkLimit)
                error = ELOOP;
            else if (fstat(at, &directory) != 0 || !readLink(next, "", st.st_size, to))
                error = errno != 0 ? errno : EIO;
            else if (!mayFollow(directory, st))
                error = EACCES;
            close(next);
            if (error != 0) {
                close(at);
                errno = error;
                return false;
            }
            shared = shared || isShared(directory);
            if (to[0] == '/') {
                close(at);
                at = openRoot(to);
                if (at < 0)
                    return false;
            }
            pushNames(to, left);
            continue;
        }
        if (isLast) {
            close(next);
            last = name;
            break;
        }
        if (!stepInto(at, next)) {
            close(at);
            return false;
        }
    }
    walked.directory_fd = at;
    walked.last = last;
    walked.shared = shared;
    return true;
}
