// A fault for the program under test, chosen by KOV_FAULT and put in with LD_PRELOAD: the
// call named fails as the system would make it fail when short of something.
//   thread:N     thread starts fail from the Nth on (EAGAIN: no room for another thread)
//   decoder      the JPEG decoder cannot start (its allocation fails)
//   memfd        no memory file can be made (EMFILE)
//   signalfd     no signal descriptor can be made (EMFILE)
//   descriptors  every file descriptor is taken before the program starts

#include <atomic>
#include <cerrno>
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

int signalfd(int fd, const sigset_t* mask, int flags)
{
    if (Fault() == "signalfd") {
        errno = EMFILE;
        return -1;
    }
    return Next<int(int, const sigset_t*, int)>("signalfd")(fd, mask, flags);
}

} // extern "C"
