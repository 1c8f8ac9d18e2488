// A fault for the program under test, chosen by KOV_FAULT and put in with LD_PRELOAD: the
// call named fails as the system would make it fail when short of something.
//   thread:N     thread starts fail from the Nth on (EAGAIN: no room for another thread)
//   decoder      the JPEG decoder cannot start (its allocation fails)
//   memfd        no memory file can be made (EMFILE)
//   signalfd     no signal descriptor can be made (EMFILE)
//   descriptors  every file descriptor is taken before the program starts
//   stop-server:keymap   the X server (KOV_FAULT_SERVER_PID) is stopped as the program reads its
//                        keyboard map, a library's round trips that have no bound of their own
//   stop-server:picture  the X server is stopped as the third picture is decoded, on a worker
//                        that then asks the server to keep it

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

std::string_view Fault()
{
    const char* fault = std::getenv("KOV_FAULT");
    return fault != nullptr ? fault : "";
}

// The real function that the shim stands in front of.
template <typename Function>
Function* Next(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Whether this thread start is to fail ("thread:N": the Nth and every later one).
bool ThreadStartFails()
{
    static std::atomic<int> started{0};
    const std::string_view fault = Fault();
    constexpr std::string_view prefix = "thread:";
    if (!fault.starts_with(prefix)) {
        return false;
    }
    return ++started >= std::atoi(fault.substr(prefix.size()).data());
}

// Stops the X server whose process KOV_FAULT_SERVER_PID names, once, as the fault given asks,
// at the first call where `now` holds.
void StopServerFor(std::string_view fault, bool now = true)
{
    static std::atomic<bool> stopped{false};
    const char* server = std::getenv("KOV_FAULT_SERVER_PID");
    if (Fault() == fault && server != nullptr && now && !stopped.exchange(true)) {
        kill(static_cast<pid_t>(std::atoi(server)), SIGSTOP);
    }
}

// Opens /dev/null until the process has no descriptor left.
__attribute__((constructor)) void TakeEveryDescriptor()
{
    if (Fault() == "descriptors") {
        while (open("/dev/null", O_RDONLY) >= 0) {
        }
    }
}

} // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    if (ThreadStartFails()) {
        return EAGAIN;
    }
    using Create = int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    return Next<Create>("pthread_create")(thread, attributes, start, argument);
}

void* tjInitDecompress()
{
    if (Fault() == "decoder") {
        return nullptr;
    }
    return Next<void*()>("tjInitDecompress")();
}

int memfd_create(const char* name, unsigned int flags)
{
    if (Fault() == "memfd") {
        errno = EMFILE;
        return -1;
    }
    return Next<int(const char*, unsigned int)>("memfd_create")(name, flags);
}

// xkbcommon's own declaration is not needed: the arguments are passed on as they came.
void* xkb_x11_keymap_new_from_device(void* context, void* connection, std::int32_t device, int flags)
{
    StopServerFor("stop-server:keymap");
    using New = void*(void*, void*, std::int32_t, int);
    return Next<New>("xkb_x11_keymap_new_from_device")(context, connection, device, flags);
}

int tjDecompress2(void* handle, const unsigned char* jpeg, unsigned long size, unsigned char* pixels, int width,
                  int pitch, int height, int format, int flags)
{
    static std::atomic<int> decoded{0};
    StopServerFor("stop-server:picture", ++decoded >= 3);
    using Decompress = int(void*, const unsigned char*, unsigned long, unsigned char*, int, int, int, int, int);
    return Next<Decompress>("tjDecompress2")(handle, jpeg, size, pixels, width, pitch, height, format, flags);
}

int signalfd(int fd, const sigset_t* mask, int flags)
{
    if (Fault() == "signalfd") {
        errno = EMFILE;
        return -1;
    }
    return Next<int(int, const sigset_t*, int)>("signalfd")(fd, mask, flags);
}

} // extern "C"
