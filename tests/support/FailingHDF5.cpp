#include "tests/support/FailingHDF5.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <hdf5.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korva::test {
namespace {

struct Counting {
  bool On = false;
  long At = 0, Counted = 0;
  CallFailure How = CallFailure::Recorded;
  int Log = -1;
  /// Whether the library has started, after which `H5open` is not counted.
  bool Started = false;
  /// Whether the call under way is to leave ENOMEM in errno when it succeeds.
  bool LeaveNoMemory = false;
  /// The limit on the address space before it was lowered, while it is.
  bool Lowered = false;
  rlimit Saved{};
};

Counting counting;

template <class Function>
Function Real(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  if (!found) {
    std::fprintf(stderr, "The HDF5 library has no %s\n", name);
    std::_Exit(98);
  }
  Function function;
  std::memcpy(&function, &found, sizeof function);
  return function;
}

const void* ObjectAt(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) != 0 ? info.dli_fbase : nullptr;
}

bool FromOutsideLibrary(const void* caller) {
  static const void* const library = ObjectAt(Real<const void*>("H5Eclear2"));
  return ObjectAt(caller) != library;
}

void RestoreRoom() {
  if (!counting.Lowered) return;
  setrlimit(RLIMIT_AS, &counting.Saved);
  counting.Lowered = false;
}

void LowerRoom() {
  char text[64] = {};
  const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (statm < 0) return;
  const ssize_t length = read(statm, text, sizeof text - 1);
  close(statm);
  if (length <= 0) return;
  const rlim_t mapped = std::strtoull(text, nullptr, 10) * sysconf(_SC_PAGESIZE);
  getrlimit(RLIMIT_AS, &counting.Saved);
  const rlimit lowered{mapped + (256 << 10), counting.Saved.rlim_max};
  counting.Lowered = setrlimit(RLIMIT_AS, &lowered) == 0;
}

/// Pushes an entry as the library does for a failure in `call`, and reports it as the library does
/// where printing of errors is on. The report is looked up first: asking clears the stack.
void Record(const char* call, hid_t major, hid_t minor, const char* text) {
  H5E_auto2_t report = nullptr;
  void* data = nullptr;
  const bool reports = H5Eget_auto2(H5E_DEFAULT, &report, &data) >= 0 && report;
  H5Eclear2(H5E_DEFAULT);
  H5Epush2(H5E_DEFAULT, __FILE__, call, __LINE__, H5E_ERR_CLS_g, major, minor, "%s", text);
  if (reports) report(H5E_DEFAULT, data);
}

void Fail(const char* call) {
  // Clearing the stack also starts the library, whose classes of errors the entries name.
  H5Eclear2(H5E_DEFAULT);
  const bool isOpen = std::strcmp(call, "H5open") == 0;
  switch (counting.How) {
    case CallFailure::Recorded:
      if (isOpen)
        Record(call, H5E_FUNC_g, H5E_CANTINIT_g, "library initialization failed");
      else
        Record(call, H5E_ARGS_g, H5E_BADVALUE_g, "failed on purpose");
      break;
    case CallFailure::RecordedSystemError:
      Record(call, H5E_IO_g, H5E_READERROR_g,
             "file read failed: errno = 5, error message = 'Input/output error'");
      errno = EIO;
      break;
    case CallFailure::Silent:
    case CallFailure::SilentAfterStaleNoMemory:
      break;
    case CallFailure::SilentSayingNoMemory:
      errno = ENOMEM;
      break;
    case CallFailure::SilentWithoutRoom:
      LowerRoom();
      break;
  }
}

/// Counts the call if it comes from outside the library, and tells whether it is to fail.
bool Fails(const char* call, const void* caller) {
  RestoreRoom();
  if (!counting.On || !FromOutsideLibrary(caller)) return false;
  ++counting.Counted;
  if (counting.Log >= 0) {
    const std::size_t length = std::strlen(call);
    char line[64];
    std::memcpy(line, call, length);
    line[length] = '\n';
    [[maybe_unused]] const ssize_t written = write(counting.Log, line, length + 1);
  }
  counting.LeaveNoMemory =
      counting.Counted == 1 && counting.How == CallFailure::SilentAfterStaleNoMemory;
  if (counting.Counted != counting.At) return false;
  counting.LeaveNoMemory = false;
  Fail(call);
  return true;
}

template <class Result>
Result Succeeded(Result result) {
  if (counting.LeaveNoMemory) errno = ENOMEM;
  counting.LeaveNoMemory = false;
  return result;
}

void Start(long at, CallFailure how, const char* log) {
  if (counting.Log >= 0) close(counting.Log);
  counting = {.On = true, .At = at, .How = how, .Started = counting.Started};
  if (log && *log) counting.Log = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/// A preloaded process is steered by its environment.
const bool FromEnvironment = [] {
  const char* at = std::getenv("OSTREL_FAIL_CALL");
  const char* how = std::getenv("OSTREL_FAIL_AS");
  const char* log = std::getenv("OSTREL_CALL_LOG");
  if (!at && !log) return false;
  CallFailure failure = CallFailure::Recorded;
  for (const CallFailure each : CallFailures)
    if (how && NameOf(each) == how) failure = each;
  Start(at ? std::atol(at) : 0, failure, log);
  return true;
}();

}  // namespace

void FailLibraryCall(long At, CallFailure How, const std::string& Log) {
  Start(At, How, Log.c_str());
}

long CountedCalls() { return counting.Counted; }

}  // namespace korva::test

using korva::test::Fails;
using korva::test::Real;
using korva::test::Succeeded;

// Each replaces the library's function of its name, whose declaration in <hdf5.h> it must match.
// `Failed` is what the function gives when it fails.
#define FORWARD(Result, Name, Failed, Parameters, Arguments)      \
  extern "C" Result Name Parameters {                             \
    static const auto real = Real<decltype(&Name)>(#Name);        \
    if (Fails(#Name, __builtin_return_address(0))) return Failed; \
    return Succeeded(real Arguments);                             \
  }

extern "C" herr_t H5open(void) {
  static const auto real = Real<decltype(&H5open)>("H5open");
  if (korva::test::counting.Started) return real();
  if (Fails("H5open", __builtin_return_address(0))) return -1;
  const herr_t result = real();
  korva::test::counting.Started = result >= 0;
  return Succeeded(result);
}

FORWARD(herr_t, H5get_libversion, -1, (unsigned* a, unsigned* b, unsigned* c), (a, b, c))
FORWARD(herr_t, H5free_memory, -1, (void* a), (a))

FORWARD(hid_t, H5Fcreate, -1, (const char* a, unsigned b, hid_t c, hid_t d), (a, b, c, d))
FORWARD(hid_t, H5Fopen, -1, (const char* a, unsigned b, hid_t c), (a, b, c))
FORWARD(herr_t, H5Fflush, -1, (hid_t a, H5F_scope_t b), (a, b))
FORWARD(herr_t, H5Fget_intent, -1, (hid_t a, unsigned* b), (a, b))
FORWARD(ssize_t, H5Fget_obj_ids, -1, (hid_t a, unsigned b, size_t c, hid_t* d), (a, b, c, d))
FORWARD(herr_t, H5Fget_mdc_config, -1, (hid_t a, H5AC_cache_config_t* b), (a, b))
#if H5_VERSION_GE(1, 14, 0)
FORWARD(herr_t, H5Fset_mdc_config, -1, (hid_t a, const H5AC_cache_config_t* b), (a, b))
#else
FORWARD(herr_t, H5Fset_mdc_config, -1, (hid_t a, H5AC_cache_config_t* b), (a, b))
#endif
FORWARD(hid_t, H5FDregister, -1, (const H5FD_class_t* a), (a))

FORWARD(hid_t, H5Gopen2, -1, (hid_t a, const char* b, hid_t c), (a, b, c))
FORWARD(hid_t, H5Gcreate2, -1, (hid_t a, const char* b, hid_t c, hid_t d, hid_t e), (a, b, c, d, e))

FORWARD(hid_t, H5Dopen2, -1, (hid_t a, const char* b, hid_t c), (a, b, c))
FORWARD(hid_t, H5Dcreate2, -1,
        (hid_t a, const char* b, hid_t c, hid_t d, hid_t e, hid_t f, hid_t g),
        (a, b, c, d, e, f, g))
FORWARD(herr_t, H5Dread, -1, (hid_t a, hid_t b, hid_t c, hid_t d, hid_t e, void* f),
        (a, b, c, d, e, f))
FORWARD(herr_t, H5Dwrite, -1, (hid_t a, hid_t b, hid_t c, hid_t d, hid_t e, const void* f),
        (a, b, c, d, e, f))
FORWARD(hid_t, H5Dget_space, -1, (hid_t a), (a))
FORWARD(hid_t, H5Dget_type, -1, (hid_t a), (a))
FORWARD(hid_t, H5Dget_create_plist, -1, (hid_t a), (a))
FORWARD(hsize_t, H5Dget_storage_size, 0, (hid_t a), (a))

FORWARD(htri_t, H5Aexists, -1, (hid_t a, const char* b), (a, b))
FORWARD(hid_t, H5Aopen, -1, (hid_t a, const char* b, hid_t c), (a, b, c))
FORWARD(hid_t, H5Acreate2, -1, (hid_t a, const char* b, hid_t c, hid_t d, hid_t e, hid_t f),
        (a, b, c, d, e, f))
FORWARD(herr_t, H5Aread, -1, (hid_t a, hid_t b, void* c), (a, b, c))
FORWARD(herr_t, H5Awrite, -1, (hid_t a, hid_t b, const void* c), (a, b, c))
FORWARD(hid_t, H5Aget_type, -1, (hid_t a), (a))
FORWARD(hid_t, H5Aget_space, -1, (hid_t a), (a))

FORWARD(hid_t, H5Tcopy, -1, (hid_t a), (a))
FORWARD(H5T_class_t, H5Tget_class, H5T_NO_CLASS, (hid_t a), (a))
FORWARD(size_t, H5Tget_size, 0, (hid_t a), (a))
FORWARD(H5T_sign_t, H5Tget_sign, H5T_SGN_ERROR, (hid_t a), (a))
FORWARD(herr_t, H5Tset_size, -1, (hid_t a, size_t b), (a, b))
FORWARD(herr_t, H5Tset_strpad, -1, (hid_t a, H5T_str_t b), (a, b))
FORWARD(htri_t, H5Tis_variable_str, -1, (hid_t a), (a))
FORWARD(herr_t, H5Tregister, -1, (H5T_pers_t a, const char* b, hid_t c, hid_t d, H5T_conv_t e),
        (a, b, c, d, e))
FORWARD(herr_t, H5Tconvert, -1, (hid_t a, hid_t b, size_t c, void* d, void* e, hid_t f),
        (a, b, c, d, e, f))

FORWARD(hid_t, H5Screate, -1, (H5S_class_t a), (a))
FORWARD(hid_t, H5Screate_simple, -1, (int a, const hsize_t b[], const hsize_t c[]), (a, b, c))
FORWARD(hssize_t, H5Sget_simple_extent_npoints, -1, (hid_t a), (a))
FORWARD(int, H5Sget_simple_extent_ndims, -1, (hid_t a), (a))
FORWARD(int, H5Sget_simple_extent_dims, -1, (hid_t a, hsize_t b[], hsize_t c[]), (a, b, c))
FORWARD(herr_t, H5Sselect_hyperslab, -1,
        (hid_t a, H5S_seloper_t b, const hsize_t c[], const hsize_t d[], const hsize_t e[],
         const hsize_t f[]),
        (a, b, c, d, e, f))
FORWARD(herr_t, H5Sselect_all, -1, (hid_t a), (a))

FORWARD(hid_t, H5Pcreate, -1, (hid_t a), (a))
FORWARD(herr_t, H5Pset_chunk, -1, (hid_t a, int b, const hsize_t c[]), (a, b, c))
FORWARD(herr_t, H5Pset_deflate, -1, (hid_t a, unsigned b), (a, b))
FORWARD(H5D_layout_t, H5Pget_layout, H5D_LAYOUT_ERROR, (hid_t a), (a))
FORWARD(int, H5Pget_external_count, -1, (hid_t a), (a))
FORWARD(herr_t, H5Pset_libver_bounds, -1, (hid_t a, H5F_libver_t b, H5F_libver_t c), (a, b, c))
FORWARD(herr_t, H5Pset_driver, -1, (hid_t a, hid_t b, const void* c), (a, b, c))
FORWARD(herr_t, H5Pset_elink_cb, -1, (hid_t a, H5L_elink_traverse_t b, void* c), (a, b, c))

FORWARD(H5I_type_t, H5Iget_type, H5I_BADID, (hid_t a), (a))
FORWARD(hid_t, H5Iget_file_id, -1, (hid_t a), (a))
FORWARD(ssize_t, H5Iget_name, -1, (hid_t a, char* b, size_t c), (a, b, c))
FORWARD(int, H5Idec_ref, -1, (hid_t a), (a))

FORWARD(htri_t, H5Lexists, -1, (hid_t a, const char* b, hid_t c), (a, b, c))
FORWARD(hid_t, H5Oopen, -1, (hid_t a, const char* b, hid_t c), (a, b, c))
FORWARD(herr_t, H5Lget_val, -1, (hid_t a, const char* b, void* c, size_t d, hid_t e),
        (a, b, c, d, e))
FORWARD(herr_t, H5Lunpack_elink_val, -1,
        (const void* a, size_t b, unsigned* c, const char** d, const char** e), (a, b, c, d, e))
FORWARD(htri_t, H5Oexists_by_name, -1, (hid_t a, const char* b, hid_t c), (a, b, c))

#if H5_VERSION_GE(1, 12, 0)
FORWARD(herr_t, H5Literate2, -1,
        (hid_t a, H5_index_t b, H5_iter_order_t c, hsize_t* d, H5L_iterate2_t e, void* f),
        (a, b, c, d, e, f))
FORWARD(herr_t, H5Lget_info2, -1, (hid_t a, const char* b, H5L_info2_t* c, hid_t d), (a, b, c, d))
FORWARD(herr_t, H5Oget_info_by_name3, -1,
        (hid_t a, const char* b, H5O_info2_t* c, unsigned d, hid_t e), (a, b, c, d, e))
FORWARD(herr_t, H5Oget_native_info, -1, (hid_t a, H5O_native_info_t* b, unsigned c), (a, b, c))
FORWARD(herr_t, H5Oget_native_info_by_name, -1,
        (hid_t a, const char* b, H5O_native_info_t* c, unsigned d, hid_t e), (a, b, c, d, e))
FORWARD(herr_t, H5VLnative_token_to_addr, -1, (hid_t a, H5O_token_t b, haddr_t* c), (a, b, c))
#else
FORWARD(herr_t, H5Literate, -1,
        (hid_t a, H5_index_t b, H5_iter_order_t c, hsize_t* d, H5L_iterate_t e, void* f),
        (a, b, c, d, e, f))
FORWARD(herr_t, H5Lget_info, -1, (hid_t a, const char* b, H5L_info_t* c, hid_t d), (a, b, c, d))
FORWARD(herr_t, H5Oget_info_by_name2, -1,
        (hid_t a, const char* b, H5O_info_t* c, unsigned d, hid_t e), (a, b, c, d, e))
FORWARD(herr_t, H5Oget_info2, -1, (hid_t a, H5O_info_t* b, unsigned c), (a, b, c))
#endif
