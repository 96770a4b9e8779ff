#pragma once
// Named shared memory between the processes of one user (POSIX shared memory, mode
// 0600). The object lives while any process has it open, and goes with the last
// one, as named mappings do: a later open starts from zeroed memory again. The
// creator's initializer runs before any other process can map it.
//
//   platform::SharedMemory area;
//   if (!area.open("fmSend" + platform::formatHandle(connection), 4096))
//       return error(area.lastError());
//   auto *bytes = static_cast<std::uint8_t *>(area.data());
//
// Names may hold any characters; they are kept apart per user and per runtime
// folder, like the sockets: processes meet only when they share that folder.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class SharedMemory {
public:
    enum class Mode { OpenOrCreate, OpenExisting };
    using Initializer = std::function<void(void *memory, std::size_t size)>;

    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(SharedMemory &&other) noexcept;
    SharedMemory &operator=(SharedMemory &&other) noexcept;
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // size 0 with OpenExisting maps the whole object. An existing object smaller
    // than size is refused.
    bool open(std::string_view name, std::size_t size, Mode mode = Mode::OpenOrCreate,
              const Initializer &initialize = {});
    void close();

    bool isOpen() const { return m_memory != nullptr; }
    void *data() const { return m_memory; }
    std::size_t size() const { return m_size; }
    // True when this open made the object (and ran the initializer).
    bool created() const { return m_created; }
    const std::string &lastError() const { return m_error; }

    // The system's name for a name of ours.
    static std::string systemName(std::string_view name);

private:
    bool fail(std::string text);

    int m_fd = -1;
    void *m_memory = nullptr;
    std::size_t m_size = 0;
    bool m_created = false;
    std::string m_systemName;
    std::string m_error;
};

} // namespace platform
