// Runs the built program with arguments, standard input bytes, a working folder and environment changes; collects what it wrote.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
  std::string Out;
  std::string Err;
  int Status = -1;  // the exit status, or 128 + the signal that ended the program
};

// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

inline std::vector<std::string> EnvironmentWith(const EnvChanges& Changes) {
  std::vector<std::string> Env;
  for (char** E = environ; *E != nullptr; ++E) {
    std::string Entry = *E;
    std::string Name = Entry.substr(0, Entry.find('='));
    if (Changes.count(Name) == 0) Env.push_back(Entry);
  }
  for (const auto& [Name, Value] : Changes)
    if (Value) Env.push_back(Name + "=" + *Value);
  return Env;
}

inline std::vector<char*> Pointers(std::vector<std::string>& Strings) {
  std::vector<char*> P;
  for (std::string& S : Strings) P.push_back(S.data());
  P.push_back(nullptr);
  return P;
}

inline int StatusOf(int WaitStatus) {
  if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
  if (WIFSIGNALED(WaitStatus)) return 128 + WTERMSIG(WaitStatus);
  return -1;
}

// In a child about to run the program: root becomes user nobody, so that permission
// bits are real; an ordinary user stays who it is. False when that failed.
inline bool BecomeOrdinaryUser() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Everything a started child writes into Fd until it closes it (as Out), then its status.
inline ProgramRun ReadUntilExit(pid_t Child, int Fd) {
  ProgramRun R;
  char Buffer[4096];
  for (ssize_t Got; (Got = ::read(Fd, Buffer, sizeof Buffer)) > 0;) R.Out.append(Buffer, static_cast<std::size_t>(Got));
  ::close(Fd);
  int WaitStatus = 0;
  ::waitpid(Child, &WaitStatus, 0);
  R.Status = StatusOf(WaitStatus);
  return R;
}

// Standard input, output and error are pipes.
inline ProgramRun RunProgram(const std::vector<std::string>& Args, const std::string& Input,
                             const std::string& Folder, const EnvChanges& Changes = {}, bool AsOrdinaryUser = false) {
  int In[2], Out[2], Err[2];
  if (::pipe(In) != 0 || ::pipe(Out) != 0 || ::pipe(Err) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> Argv = {VELMFMT_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  std::vector<std::string> Env = EnvironmentWith(Changes);
  std::vector<char*> ArgvP = Pointers(Argv), EnvP = Pointers(Env);
  // The program is opened here and started from the descriptor: an ordinary user may
  // not be allowed through the folders above the build (a checkout in a private
  // temporary folder), and the permissions under test are those of the scratch folder.
  const int Program = ::open(ArgvP[0], O_RDONLY | O_CLOEXEC);

  pid_t Child = ::fork();
  if (Child < 0) throw std::runtime_error("fork");
  if (Child == 0) {
    ::dup2(In[0], 0);
    ::dup2(Out[1], 1);
    ::dup2(Err[1], 2);
    for (int Fd : {In[0], In[1], Out[0], Out[1], Err[0], Err[1]}) ::close(Fd);
    if (AsOrdinaryUser && !BecomeOrdinaryUser()) ::_exit(125);
    if (!Folder.empty() && ::chdir(Folder.c_str()) != 0) ::_exit(126);
    ::fexecve(Program, ArgvP.data(), EnvP.data());
    ::_exit(127);
  }
  if (Program >= 0) ::close(Program);
  ::close(In[0]);
  ::close(Out[1]);
  ::close(Err[1]);
  // The program may stop reading early; a write to a closed pipe must not end the test.
  ::signal(SIGPIPE, SIG_IGN);

  ProgramRun Run;
  std::size_t Sent = 0;
  int InFd = In[1];
  if (Input.empty()) {
    ::close(InFd);
    InFd = -1;
  }
  int Readers[2] = {Out[0], Err[0]};
  while (Readers[0] >= 0 || Readers[1] >= 0) {
    pollfd Fds[3] = {{Readers[0], POLLIN, 0}, {Readers[1], POLLIN, 0}, {InFd, POLLOUT, 0}};
    if (::poll(Fds, 3, 60000) <= 0) break;
    char Buffer[65536];
    for (int I = 0; I < 2; ++I) {
      if (Readers[I] < 0 || Fds[I].revents == 0) continue;
      ssize_t Got = ::read(Readers[I], Buffer, sizeof Buffer);
      if (Got > 0) {
        (I == 0 ? Run.Out : Run.Err).append(Buffer, static_cast<std::size_t>(Got));
      } else if (Got == 0 || errno != EINTR) {
        ::close(Readers[I]);
        Readers[I] = -1;
      }
    }
    if (InFd >= 0 && Fds[2].revents != 0) {
      ssize_t Put = (Fds[2].revents & POLLOUT) ? ::write(InFd, Input.data() + Sent, Input.size() - Sent) : -1;
      if (Put > 0) Sent += static_cast<std::size_t>(Put);
      if (Put < 0 || Sent == Input.size()) {
        ::close(InFd);
        InFd = -1;
      }
    }
  }
  if (InFd >= 0) ::close(InFd);
  for (int Fd : Readers)
    if (Fd >= 0) ::close(Fd);
  int WaitStatus = 0;
  ::waitpid(Child, &WaitStatus, 0);
  Run.Status = StatusOf(WaitStatus);
  return Run;
}
