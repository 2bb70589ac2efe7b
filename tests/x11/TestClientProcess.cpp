/*
 * Starts velmora-test-client as a child joined by two pipes, writes one command line at a time,
 * and blocks until the child's "ok" or "error" answer, waiting at most ten seconds for each line.
 * Lines the child prints on its own between answers are queued in unprompted_ for nextLine and
 * expectLine, which read further from the pipe when the queue holds nothing. Destruction closes
 * the child's input so it exits, then reaps it.
 */
#include "x11/TestClientProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace corvane::testing {
namespace {
constexpr auto answerTimeout = std::chrono::seconds(10);
}

TestClientProcess::TestClientProcess() {
    int toChild[2], fromChild[2];
    // When pipe or fork fails, pid_ stays at or below 0 and every command returns nullopt.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    pid_ = fork();
    // The child gets the pipe ends as standard input and output, and exits with 127 when exec
    // fails.
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
        execl(VELMORA_TEST_CLIENT, "velmora-test-client", nullptr);
        _exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
}

TestClientProcess::~TestClientProcess() {
    if (pid_ <= 0) return;
    ::close(in_);  // the client exits at the end of its input
    ::close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::optional<std::string> TestClientProcess::readLine() {
    const auto deadline = std::chrono::steady_clock::now() + answerTimeout;
    for (;;) {
        // A line already buffered is returned before anything new is read.
        if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
            std::string line = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return line;
        }
        // The time left is worked out again on each pass, so repeated wakeups never stretch the
        // ten-second limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[1024];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        // A read of 0 means the child closed its output, as it does when it exits.
        if (n <= 0) return std::nullopt;
        buffered_.append(buffer, std::size_t(n));
    }
}

std::optional<std::string> TestClientProcess::command(const std::string& line) {
    if (pid_ <= 0) return std::nullopt;
    const std::string text = line + "\n";
    if (write(in_, text.data(), text.size()) != ssize_t(text.size())) return std::nullopt;
    while (auto answer = readLine()) {
        if (answer->rfind("ok ", 0) == 0 || answer->rfind("error ", 0) == 0) return answer;
        unprompted_.push_back(*answer);  // such as "closed NAME", kept for expectLine
    }
    return std::nullopt;
}

std::uint32_t TestClientProcess::open(const std::string& name, const std::string& options) {
    auto answer = command("open " + name + " " + options);
    const std::string prefix = "ok " + name + " ";
    if (!answer || answer->rfind(prefix, 0) != 0) return 0;
    return std::uint32_t(std::stoul(answer->substr(prefix.size())));
}

bool TestClientProcess::setTitle(const std::string& name, const std::string& encodedTitle) {
    return command("title " + name + " " + encodedTitle) == "ok " + name;
}

bool TestClientProcess::close(const std::string& name) { return command("close " + name) == "ok " + name; }

std::optional<std::string> TestClientProcess::nextLine() {
    if (unprompted_.empty()) return readLine();
    std::string line = unprompted_.front();
    unprompted_.erase(unprompted_.begin());
    return line;
}

bool TestClientProcess::expectLine(const std::string& line) {
    // A matching line already queued is removed and counts. While reading, lines that do not match
    // are dropped rather than queued.
    if (std::erase(unprompted_, line)) return true;
    while (auto l = readLine())
        if (*l == line) return true;
    return false;
}

}  // namespace corvane::testing
