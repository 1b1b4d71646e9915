#pragma once
// Scenes registered by name and loaded synchronously or over several frames.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  // Root object by name, or null.
  GameObject* FindRoot(const std::string& name) const;

 private:
  friend class GameObject;
  friend class SceneManager;
  void AddRoot(std::shared_ptr<GameObject> go);
  void RemoveRoot(GameObject* go);
  void DestroyAll();
  std::string name_;
  bool loaded_ = false;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

// Progress of an asynchronous load; awaitable in routines.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;
  // Called once when the operation completes.
  void OnCompleted(std::function<void()> cb);

 private:
  friend class SceneManager;
  std::string scene_;
  int stage_ = 0;
  float progress_ = 0;
  bool done_ = false;
  std::vector<std::function<void()>> completed_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static void RegisterScene(const std::string& name, Builder builder);
  static bool HasScene(const std::string& name);
  // Unloads the active scene (objects kept by DontDestroyOnLoad survive) and builds the named one.
  // Returns false with an error line when no such scene is registered.
  static bool LoadScene(const std::string& name);
  // The same over frames: progress reaches 0.9 and waits for allowSceneActivation, then 1.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static Scene* GetActiveScene();
  static Scene* DontDestroyOnLoadScene();
  // Sent to every listener after a scene has been built.
  static int AddSceneLoaded(std::function<void(Scene&)> cb);
  static void RemoveSceneLoaded(int handle);

  // Moves a root object into the scene that survives loads.
  static void DontDestroyOnLoad(GameObject* go);

  // Frame hook of the Application: advances asynchronous loads.
  static void Tick();
  // Destroys every scene and forgets registrations (tests).
  static void Reset();

 private:
  static void Activate(const std::string& name);
};

}  // namespace engine
