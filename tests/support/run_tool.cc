// Starting the tollvane binary as a child process with chosen descriptors,
// limits and user, and collecting its output.
#include "support/run_tool.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

// Starts the binary in a child process and gathers its output, exit status and signal. startTool
// makes the pipes, arguments and environment, then forks; the child sets up descriptors,
// directory, limits and user before it executes the binary. The parent keeps the reading ends in a
// RunningTool, whose finish() drains and closes them through collect, then reaps the child. When a
// pipe or the fork fails, the object holds pid -1 and finish() returns a default result.
extern char** environ;

namespace tollvane::testing {
namespace {

// Reads both pipes to their ends.
void collect(int out, int err, ToolResult& result) {
  // Both pipes are polled together: reading one to its end first could leave the child blocked on
  // the other once that is full, so neither would end. poll skips a negative descriptor, so a
  // closed console needs no special case.
  std::array<pollfd, 2> fds{{{out, POLLIN, 0}, {err, POLLIN, 0}}};
  std::string* targets[2] = {&result.standardOutput, &result.standardError};
  int open = 0;
  for (const pollfd& fd : fds) open += fd.fd >= 0 ? 1 : 0;
  while (open > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        targets[i]->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
}

// Fills the pipe behind `fd` to the brim and returns how many bytes it took.
std::size_t fill(int fd) {
  ::fcntl(fd, F_SETPIPE_SZ, 4096);
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::size_t filled = 0;
  const char block[512] = {};
  // With a capacity of 4096 bytes, eight blocks of 512 fit and the ninth write fails with EAGAIN,
  // which ends the loop with filled at 4096.
  for (;;) {
    const ssize_t put = ::write(fd, block, sizeof block);
    if (put <= 0) break;
    filled += static_cast<std::size_t>(put);
  }
  // The tool shares this open pipe: its writes must block, not fail.
  ::fcntl(fd, F_SETFL, flags);
  return filled;
}

// The test's environment with `changes` made to it, as "NAME=value" texts.
std::vector<std::string> changedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // For TZ=UTC the name is TZ: the inherited entry goes and the new one is appended. For a bare
    // TZ only the removal happens.
    std::erase_if(result, [&](const std::string& entry) { return entry.substr(0, entry.find('=')) == name; });
    if (change.find('=') != std::string::npos) result.push_back(change);
  }
  return result;
}

}  // namespace

RunningTool startTool(const std::string& directory, const std::vector<std::string>& arguments,
                      const ToolOptions& options) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {-1, -1, -1, 0};
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return {-1, -1, -1, 0};
  }
  if (options.consoleClosed) {
    ::close(out[0]);
    out[0] = -1;
  }
  const std::size_t filler = options.consoleBlocked ? fill(out[1]) : 0;

  std::string binary = TOLLVANE_BINARY;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(binary.data());
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // Made before the fork: the child may only make async-signal-safe calls.
  std::vector<std::string> environment = changedEnvironment(options.environment);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int binaryFd = ::open(binary.c_str(), O_PATH | O_CLOEXEC);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls until exec.
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = options.standardOutputFd >= 0 ? options.standardOutputFd : out[1];
    const int error = options.standardErrorFd >= 0 ? options.standardErrorFd : err[1];
    if (input < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(error, 2) < 0) ::_exit(126);
    // Closed after the dup2 calls, which would open these numbers again.
    for (int fd : options.closedDescriptors) ::close(fd);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const ToolOptions::Limit& limit : options.limits) {
      const rlimit value{limit.value, limit.value};
      if (::setrlimit(limit.resource, &value) != 0) ::_exit(126);
    }
    if (options.user) {
      // The user changes last, since a process that gave up root may no longer set its groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(*options.user) != 0 || ::setuid(*options.user) != 0) ::_exit(126);
      ::fexecve(binaryFd, argv.data(), envp.data());
    } else {
      ::execve(binary.c_str(), argv.data(), envp.data());
    }
    ::_exit(127);
  }
  // The parent's copies of the writing ends must go too, or collect would never see the end of
  // either pipe.
  if (binaryFd >= 0) ::close(binaryFd);
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    if (out[0] >= 0) ::close(out[0]);
    ::close(err[0]);
    return {-1, -1, -1, 0};
  }
  return {pid, out[0], err[0], filler};
}

RunningTool::~RunningTool() {
  if (!finished_) finish();
}

bool RunningTool::hasEnded() const {
  if (pid_ < 0) return true;
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped by finish(). With WNOHANG a running child also gives 0,
  // but then si_pid stays 0, so the comparison tells the two apart.
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

ToolResult RunningTool::finish() {
  ToolResult result;
  if (finished_) return result;
  finished_ = true;
  if (pid_ < 0) return result;
  // Output is drained before the wait, because a child blocked on a full pipe would never exit.
  // The filler was written before the fork, so it stands first and is cut from the front.
  collect(out_, err_, result);
  result.standardOutput.erase(0, filler_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ToolResult runTool(const std::string& directory, const std::vector<std::string>& arguments,
                   const ToolOptions& options) {
  return startTool(directory, arguments, options).finish();
}

}  // namespace tollvane::testing
