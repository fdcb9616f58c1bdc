// The folder of held print jobs. Each job is one file named by its id: "<id>.job" while it
// waits, "<id>.sending" while a hand-over of it is under way or did not finish, "<id>.tmp"
// while it is being written. A file begins with a few "key value" lines and an empty line
// (queue, format, title, options, bytes), and its document follows.
#include "platform/printer_held.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/machine.h"

namespace pc::printer::held {

namespace {

namespace fs = std::filesystem;

constexpr const char* kWaiting = ".job";
constexpr const char* kSending = ".sending";
constexpr const char* kWriting = ".tmp";
// Room enough for the lines before the document: a queue name has at most 127 characters.
constexpr size_t kMostHeader = 1024;

fs::path PathOf(const Job& job) {
  return fs::path(Folder()) / (job.id + (job.sending ? kSending : kWaiting));
}

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}

// A rename in the folder that a crash of the machine does not undo.
bool Rename(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  const int dir = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::string Header(const Job& job, size_t bytes) {
  return "queue " + job.queue + "\nformat " + job.format + "\ntitle " + job.title + "\noptions " +
         job.options + "\nbytes " + std::to_string(bytes) + "\n\n";
}

// The job a file holds, from the lines before its document; false for a file that is not one.
bool ReadHeader(const fs::path& file, Job& job, size_t& bytes, size_t& header) {
  std::ifstream in(file, std::ios::binary);
  std::string text(kMostHeader, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  const size_t end = text.find("\n\n");
  if (end == std::string::npos) return false;
  header = end + 2;
  std::istringstream lines(text.substr(0, end));
  bool counted = false;
  for (std::string line; std::getline(lines, line);) {
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank),
                      value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "queue") job.queue = value;
    if (key == "format") job.format = value;
    if (key == "title") job.title = value;
    if (key == "options") job.options = value;
    if (key == "bytes") counted = std::sscanf(value.c_str(), "%zu", &bytes) == 1;
  }
  return counted && !job.queue.empty() && !job.format.empty();
}

}  // namespace

std::string Folder() {
  return (fs::path(Machine().home) / "held").string();
}

Job NewJob(const std::string& queue, const char* format) {
  // Nanoseconds of the calendar, never fewer than the last job's: the names sort in the order
  // the jobs were held, across programs too; the process number keeps two programs apart.
  static long long last = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  last = std::max(last + 1, now.tv_sec * 1000000000LL + now.tv_nsec);
  char id[48];
  std::snprintf(id, sizeof id, "%019lld-%d", last, int(::getpid()));
  return Job{id, queue, format, std::string("QVT job ") + id, "", false};
}

bool Hold(const Job& job, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(Machine().home, ec);
  ::mkdir(Folder().c_str(), 0700);
  const fs::path writing = fs::path(Folder()) / (job.id + kWriting);
  const int fd = ::open(writing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, Header(job, bytes.size())) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && Rename(writing, PathOf(job));
  if (!ok) ::unlink(writing.c_str());
  return ok;
}

std::vector<Job> List(const std::string& queue) {
  std::vector<Job> jobs;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(Folder(), ec)) {
    const fs::path& file = entry.path();
    Job job;
    job.id = file.stem().string();
    job.sending = file.extension() == kSending;
    size_t bytes = 0, header = 0;
    if ((job.sending || file.extension() == kWaiting) && ReadHeader(file, job, bytes, header) &&
        (queue.empty() || job.queue == queue))
      jobs.push_back(job);
  }
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return jobs;
}

std::map<std::string, int> Waiting() {
  std::map<std::string, int> count;
  for (const Job& job : List("")) ++count[job.queue];
  return count;
}

bool Document(const Job& job, std::string& bytes) {
  Job read;
  size_t size = 0, header = 0;
  if (!ReadHeader(PathOf(job), read, size, header)) return false;
  std::ifstream in(PathOf(job), std::ios::binary);
  in.seekg(std::streamoff(header));
  bytes.assign(size, '\0');
  in.read(bytes.data(), std::streamsize(size));
  return size_t(in.gcount()) == size && in.peek() == std::char_traits<char>::eof();
}

bool MarkSending(Job& job) {
  if (job.sending) return true;
  const fs::path from = PathOf(job);
  job.sending = true;
  if (Rename(from, PathOf(job))) return true;
  job.sending = false;
  return false;
}

bool MarkWaiting(Job& job) {
  if (!job.sending) return true;
  const fs::path from = PathOf(job);
  job.sending = false;
  if (Rename(from, PathOf(job))) return true;
  job.sending = true;
  return false;
}

bool Drop(const Job& job) {
  return ::unlink(PathOf(job).c_str()) == 0;
}

HandOverLock::HandOverLock() {
  fd_ = ::open((fs::path(Folder()) / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

HandOverLock::~HandOverLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace pc::printer::held
