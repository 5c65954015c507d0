#include "e2e/sim_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

SimProcess::SimProcess(const std::string& program, const std::vector<std::string>& args, const Env& env) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The dup2 copies stay open. A write end of the input pipe left in the child would keep
        // its own standard input from ever ending.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        for (auto& [name, value] : env) {
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        std::string bin = program;
        // argv holds raw pointers into bin and copy, so both must live until execv.
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    // The parent drops the child's ends, or reads on out_ and err_ would not see the stream end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

SimProcess::~SimProcess() {
    if (pid_ > 0 && status_ < 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

int SimProcess::kill() {
    if (pid_ > 0 && status_ < 0) ::kill(pid_, SIGKILL);
    return finish();
}

void SimProcess::send(const nlohmann::json& line) {
    if (transcript_) transcript_->push_back({line, nullptr});
    std::string s = line.dump() + "\n";
    for (std::size_t done = 0; done < s.size();) {
        ssize_t n = write(in_, s.data() + done, s.size() - done);
        if (n <= 0) throw std::runtime_error("the simulator stopped reading: " + errors());
        done += std::size_t(n);
    }
}

std::string SimProcess::readLine() {
    while (true) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string l = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return l;
        }
        // A chatty program must not block on a full error pipe while the test waits for an answer.
        drainErrors();
        char buf[4096];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            char e[4096];
            ssize_t k;
            while ((k = read(err_, e, sizeof e)) > 0) stderrText_.append(e, std::size_t(k));
            throw std::runtime_error("the simulator ended: " + stderrText_);
        }
        buffer_.append(buf, std::size_t(n));
    }
}

void SimProcess::drainErrors() {
    char e[4096];
    ssize_t k;
    while ((k = read(err_, e, sizeof e)) > 0) stderrText_.append(e, std::size_t(k));
}

nlohmann::json SimProcess::ask(const nlohmann::json& line) {
    send(line);
    nlohmann::json value = nlohmann::json::parse(readLine())["value"];
    if (transcript_) transcript_->back().value = value;
    return value;
}

int SimProcess::finish() {
    if (status_ >= 0) return status_;
    if (in_ >= 0) close(in_);
    in_ = -1;
    int st = 0;
    waitpid(pid_, &st, 0);
    char e[4096];
    ssize_t k;
    // Blocking again, so the loop below reads up to the end of the stream.
    fcntl(err_, F_SETFL, 0);
    while ((k = read(err_, e, sizeof e)) > 0) stderrText_.append(e, std::size_t(k));
    close(out_);
    close(err_);
    // A child killed by signal 9 gives 128 + 9 = 137.
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return status_;
}
