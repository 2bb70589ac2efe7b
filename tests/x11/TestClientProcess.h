#pragma once
// Drives one velmora-test-client process: each command waits for the client's answer.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

class TestClientProcess {
public:
    TestClientProcess();
    ~TestClientProcess();
    TestClientProcess(const TestClientProcess&) = delete;
    TestClientProcess& operator=(const TestClientProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Opens a window ("open NAME OPTIONS"); its XID once the server has it, else 0.
    std::uint32_t open(const std::string& name, const std::string& options = "");
    bool setTitle(const std::string& name, const std::string& encodedTitle);
    bool close(const std::string& name);
    // Waits for a line the client prints by itself, such as "closed NAME".
    bool expectLine(const std::string& line);
    // The next line the client printed by itself, in order; nullopt when none comes.
    std::optional<std::string> nextLine();

private:
    std::optional<std::string> command(const std::string& line);
    std::optional<std::string> readLine();
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffered_;
    std::vector<std::string> unprompted_;
};

}  // namespace corvane::testing
