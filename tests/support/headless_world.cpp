/*
 * Builds a temporary data folder and one application on it for each test, and can replace that
 * application while the folder and its stored data stay. The folder is removed after the
 * application is gone.
 */
#include "tests/support/headless_world.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace tt::test {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("tumbletiles-test-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path ContentPath(const std::string& relative) {
    return std::filesystem::path(TT_CONTENT_DIR) / relative;
}

HeadlessWorld::HeadlessWorld() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    app_ = std::make_unique<engine::Application>(DefaultOptions());
}

HeadlessWorld::~HeadlessWorld() {
    app_.reset();
}

engine::ApplicationOptions HeadlessWorld::DefaultOptions() const {
    engine::ApplicationOptions options;
    options.dataDir = data_.path();
    return options;
}

void HeadlessWorld::Restart() {
    Restart(DefaultOptions());
}

void HeadlessWorld::Restart(engine::ApplicationOptions options) {
    // The old application is destroyed before the new one is built, so two runs never exist at
    // once.
    app_.reset();
    app_ = std::make_unique<engine::Application>(std::move(options));
}

}  // namespace tt::test
