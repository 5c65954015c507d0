#pragma once
// Runs the real rigpark-sim binary and talks to it one line at a time, so a test can play a scene
// in a closed loop: send a query, read its answer, decide the next input.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

class SimProcess {
public:
    using Env = std::vector<std::pair<std::string, std::string>>;
    explicit SimProcess(const std::vector<std::string>& args) : SimProcess(RIGPARK_SIM, args) {}
    // Any program that speaks the protocol (the game with --script -), with these variables set
    // in its environment (an empty value removes the variable).
    SimProcess(const std::string& program, const std::vector<std::string>& args, const Env& env = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // A line that prints nothing (input, frames, set...).
    void send(const nlohmann::json& line);
    // A query: returns its value.
    nlohmann::json ask(const nlohmann::json& line);
    // Closes standard input and returns the exit status.
    int finish();
    // Kills it outright (SIGKILL), as a crash or a power cut would end it; returns the exit status.
    int kill();
    const std::string& errors() const { return stderrText_; }

    // One line of the conversation: what was sent and, for a query, its value (null otherwise).
    struct Exchange {
        nlohmann::json line;
        nlohmann::json value;
    };
    // From now on every line sent is appended to `to` (null stops), so a closed-loop drive can be
    // played again later as a plain script.
    void transcribe(std::vector<Exchange>* to) { transcript_ = to; }

private:
    std::string readLine();
    void drainErrors();
    int pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string buffer_;
    std::string stderrText_;
    int status_ = -1;
    std::vector<Exchange>* transcript_ = nullptr;
};
