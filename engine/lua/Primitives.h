#pragma once
// Thin, out-of-line access to the Lua stack for the binding templates, so that no header of the
// binding needs the C API headers. Everything here is for the binding's own use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

struct lua_State;

namespace engine {
class Object;
}

namespace engine::lua {

class Api;
class LuaRef;
struct Box;
struct ClassInfo;

// Conversion between C++ values and Lua stack slots; defined per type in Stack.h.
template <class T, class Enable = void>
struct Stack;

// Lua value types, numbered as in the C API.
enum class Type : int {
  None = -1,
  Nil = 0,
  Boolean = 1,
  LightUserdata = 2,
  Number = 3,
  String = 4,
  Table = 5,
  Function = 6,
  Userdata = 7,
  Thread = 8,
};

namespace detail {

// A stack slot does not hold what the C++ side expects ("integer expected, got number 3.5").
// The caller says where (argument, result, element).
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A bad argument of a bound function: pos 0 is `self`, -1 a missing `self` (called with '.').
class ArgError : public std::runtime_error {
 public:
  ArgError(int pos, const std::string& detail) : std::runtime_error(detail), pos_(pos) {}
  int pos() const { return pos_; }

 private:
  int pos_;
};

// Raised by the binding with a complete message ("attempt to use destroyed host object ...").
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Stack basics.
Type TypeOf(lua_State* L, int idx);
int Top(lua_State* L);
void SetTop(lua_State* L, int top);
int AbsIndex(lua_State* L, int idx);
void PushNil(lua_State* L);
void PushBool(lua_State* L, bool v);
void PushInteger(lua_State* L, int64_t v);
void PushNumber(lua_State* L, double v);
void PushString(lua_State* L, const char* s, size_t len);

// Checked reads; each throws ConversionError naming the expected and the found value.
bool CheckBool(lua_State* L, int idx);
// Lua truthiness: only nil and false are false.
bool ToBoolean(lua_State* L, int idx);
int64_t CheckInteger(lua_State* L, int idx, int64_t min, int64_t max);
double CheckNumber(lua_State* L, int idx);
std::string_view CheckString(lua_State* L, int idx);
void CheckTable(lua_State* L, int idx, const char* expected);
[[noreturn]] void ThrowExpected(lua_State* L, int idx, const char* expected);
// "number 3.5", "string", "host.GameMaster", "no value".
std::string Describe(lua_State* L, int idx);

// Overload scores: 0 no match, 1 convertible, 2 exact.
int MatchInteger(lua_State* L, int idx);
int MatchNumber(lua_State* L, int idx);

// Raw table access (no metamethods, never raises a Lua error).
void NewTable(lua_State* L, int narr, int nrec);
size_t RawLength(lua_State* L, int idx);
Type RawGetIndex(lua_State* L, int table, int64_t i);  // pushes t[i]
void RawSetIndex(lua_State* L, int table, int64_t i);  // t[i] = top, pops
void RawSetField(lua_State* L, int table);             // t[key] = value (key below value), pops both
bool Next(lua_State* L, int table);                    // lua_next

// Host objects.
Box* ToBox(lua_State* L, int idx);                       // null when the slot is not a host object
void* CastBox(const Box* box, const ClassInfo* target);  // null when box is not a target
[[noreturn]] void ThrowDestroyed(const Box* box);
[[noreturn]] void ThrowExpectedClass(lua_State* L, int idx, const ClassInfo* cls);
// Class of a C++ type in the API installed in L; throws HostError when not registered.
struct ClassCache {
  uint64_t serial = 0;
  const ClassInfo* info = nullptr;
};
const ClassInfo* ClassOf(lua_State* L, const std::type_info& type, ClassCache& cache);
// The registered class of a polymorphic object's dynamic type when it derives from `base`.
const ClassInfo* DynamicClass(lua_State* L, const std::type_info& dynamic, const ClassInfo* base);
// Pushes the userdata already made for (ptr, cls). `unowned`: the push would make a userdata
// that holds nothing (no owner, no engine object), and may get one such userdata kept for its
// address. An owning push that finds a userdata holding nothing gets HoldsNothing and gives it
// its owner (AdoptOwner).
enum class Cached : uint8_t { None, Found, HoldsNothing };
Cached PushCached(lua_State* L, void* ptr, const ClassInfo* cls, bool unowned);
// The userdata on top holds nothing: from now on it holds keep (and dies with life).
void AdoptOwner(lua_State* L, const Object* life, std::shared_ptr<void> keep);
void PushNewBox(lua_State* L, void* ptr, const ClassInfo* cls, const Object* life, std::shared_ptr<void> keep,
                bool cache);
// Plain values (routine handles) live inside their userdata, right after the Box, which then
// needs no finalizer: Lua's collector frees them in one cycle. Pushes a copy of size bytes.
constexpr size_t kInlineBytes = 16;
void PushInlineValue(lua_State* L, const void* value, size_t size, const ClassInfo* cls);
bool IsInlineBox(const Box* box);

// Host functions pushed as Lua functions.
struct HostFunction {
  int (*invoke)(lua_State* L, HostFunction* self);
  void (*destroy)(HostFunction* self);
};
void* NewHostFunction(lua_State* L, size_t size);  // storage for a HostFunction-derived object
void PushHostFunction(lua_State* L);               // wraps the userdata on top into a closure

// The shared state of L (it outlives every LuaRef into it).
struct StateCore;
std::shared_ptr<StateCore> CoreOf(lua_State* L);

// Calls the function below nargs arguments with a traceback handler; throws LuaError.
// The handler is pushed at `handler` by PushCallHandler before the function.
int PushCallHandler(lua_State* L);
// Pushes the handler and the referenced function for a call with nargs arguments; returns the
// handler's index.
int BeginCall(lua_State* L, int ref, int nargs);
void ProtectedCall(lua_State* L, int nargs, int nresults, int handler);
// Calls with plain arguments and a plain result go through one out-of-line function.
struct Scalar {
  enum class Kind : uint8_t { Nil, Bool, Integer, Number, String };
  Kind kind = Kind::Nil;
  size_t n = 0;  // string length
  union {
    bool b;
    int64_t i;
    double d;
    const char* s;
  };
};
// What the caller wants back: no result, Lua truthiness, an integer in [min, max], a number.
struct ScalarResult {
  enum class Kind : uint8_t { None, Bool, Integer, Number };
  Kind kind = Kind::None;
  int64_t min = 0;
  int64_t max = 0;
};
// ref(args...) with a traceback handler; the stack is left as it was. Throws LuaError (a result
// that does not convert reads "bad result #1 (...)").
Scalar CallWithScalars(lua_State* L, int ref, const Scalar* args, int nargs, const ScalarResult& want);
// The same with integer arguments only (the common case: no kind to look at per argument), and
// with an integer result in [min, max].
Scalar CallWithIntegers(lua_State* L, int ref, const int64_t* args, int nargs, const ScalarResult& want);
int64_t CallIntegersForInteger(lua_State* L, int ref, const int64_t* args, int nargs, int64_t min, int64_t max);

// t[k] with metamethods honoured (protected); table at idx, key on top is replaced by the value.
void GetTable(lua_State* L, int idx);
// t[k] = v with metamethods honoured (protected); key and value on top are popped.
void SetTable(lua_State* L, int idx);

std::string DemangledName(const std::type_info& type);
std::string DemangledName(const char* mangled);

}  // namespace detail
}  // namespace engine::lua
