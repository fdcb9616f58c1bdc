// A real CUPS server for one test: cupsd in the foreground with its own configuration, spool,
// cache, state and log folders under a temporary directory, listening on a socket there, and
// a raw queue whose device is a listener of the test on 127.0.0.1 that keeps the bytes of
// every job. Stopped with the object; the queue's printer is the listener. A queue to a
// printer of the test's own (ipp_printer.h) can be added beside it.
#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qvttest {

class CupsServer {
 public:
  static constexpr const char* kCupsd = "/usr/sbin/cupsd";

  // Whether a server can be started here: cupsd installed, and root to let it run jobs as lp.
  static bool Available() { return ::access(kCupsd, X_OK) == 0 && ::geteuid() == 0; }

  explicit CupsServer(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::remove_all(dir_);
    for (const char* sub : {"root", "spool", "cache", "state", "log"})
      std::filesystem::create_directories(dir_ / sub);
    // The lp user that runs the backend must get through to the spool.
    ::chmod(dir_.c_str(), 0755);
    WriteConfig();
    StartListener();
    // The commands find the server through the environment; the program's own library keeps
    // the server it found first, so it is told as well.
    ::setenv("CUPS_SERVER", Socket().c_str(), 1);
    cupsSetServer(Socket().c_str());
  }
  ~CupsServer() {
    Stop();
    stopping_ = true;
    if (listener_.joinable()) listener_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    ::unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    std::filesystem::remove_all(dir_);
  }

  std::string Socket() const { return (dir_ / "cups.sock").string(); }

  // Starts cupsd and waits up to ten seconds until it answers; false when it does not.
  bool Start() {
    std::filesystem::remove(dir_ / "cups.sock");
    const std::string conf = (dir_ / "root/cupsd.conf").string(),
                      files = (dir_ / "root/cups-files.conf").string(),
                      log = (dir_ / "log/cupsd.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {"cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    const int failed =
        posix_spawn(&cupsd_, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    for (int i = 0; i < 100; ++i) {
      if (Answers()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Whether cupsd takes connections on its socket.
  bool Answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", Socket().c_str());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }
  // Ends cupsd and waits for it.
  void Stop() {
    if (cupsd_ <= 0) return;
    ::kill(cupsd_, SIGTERM);
    ::waitpid(cupsd_, nullptr, 0);
    cupsd_ = 0;
  }

  // The raw queue on the listener, enabled and accepting jobs.
  bool AddQueue(const std::string& name) {
    return Run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v",
                "socket://127.0.0.1:" + std::to_string(port_)}) == 0;
  }
  // A queue made as for a printer of today: its driver built from what the IPP Everywhere
  // printer at uri says of itself.
  static bool AddEverywhereQueue(const std::string& name, const std::string& uri) {
    return Run({"/usr/sbin/lpadmin", "-p", name, "-E", "-v", uri, "-m", "everywhere"}) == 0;
  }
  // Runs a CUPS command against this server; its exit status.
  static int Run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A job's attribute as the server keeps it once the job is done (its values as text, "" when
  // it has none): the options the job was submitted with.
  static std::string JobAttribute(int job, const char* name) {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                1, 3000, nullptr);
    if (http == nullptr) return "";
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(http, request, "/");
    char value[256] = "";
    if (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO))
      ippAttributeString(a, value, sizeof value);
    ippDelete(response);
    httpClose(http);
    return value;
  }

  // The jobs the printer received, each as the bytes of one connection, once it has received
  // count of them (or after twenty seconds), and a moment more for any that should not come.
  std::vector<std::string> Jobs(size_t count) {
    for (int i = 0; i < 200 && Received().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return Received();
  }

 private:
  void WriteConfig() {
    std::ofstream(dir_ / "root/cupsd.conf") << "LogLevel warn\n"
                                               "Listen "
                                            << Socket()
                                            << "\n"
                                               "Browsing Off\n"
                                               "WebInterface No\n"
                                               "DefaultAuthType None\n"
                                               "<Location />\n  Order allow,deny\n  Allow all\n"
                                               "</Location>\n"
                                               "<Policy default>\n  <Limit All>\n"
                                               "    Order deny,allow\n  </Limit>\n</Policy>\n";
    // cupsd runs no job as root: the backend runs as lp.
    std::ofstream(dir_ / "root/cups-files.conf")
        << "User lp\nGroup lp\nSystemGroup root\n"
        << "ServerRoot " << (dir_ / "root").string() << "\n"
        << "RequestRoot " << (dir_ / "spool").string() << "\n"
        << "CacheDir " << (dir_ / "cache").string() << "\n"
        << "StateDir " << (dir_ / "state").string() << "\n"
        << "ErrorLog " << (dir_ / "log/error_log").string() << "\n"
        << "AccessLog " << (dir_ / "log/access_log").string() << "\n"
        << "PageLog " << (dir_ / "log/page_log").string() << "\n";
  }

  void StartListener() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_fd_, 4);
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    listener_ = std::thread([this] { Listen(); });
  }
  // Takes one connection at a time to its end, as a printer on port 9100 does.
  void Listen() {
    while (!stopping_) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::string job;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) job.append(buffer, size_t(n));
      ::close(fd);
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(job);
    }
  }
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_;
  }

  std::filesystem::path dir_;
  pid_t cupsd_ = 0;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread listener_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::string> jobs_;
};

}  // namespace qvttest
