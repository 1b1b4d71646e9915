#pragma once
// Show gates of ad placements and their records in the preferences store.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk::ad::position {
class AdPosition;
}

namespace sdk::ad::filter {

class IAdFilter {
 public:
  virtual ~IAdFilter() = default;
  // True allows.
  virtual bool Filter(position::AdPosition& ad) = 0;
  virtual void OnShow(position::AdPosition& ad) = 0;
  virtual std::string GetRecordKey() const = 0;
  virtual void Reset() = 0;
  // VIP gates are the only ones asked before a load.
  virtual bool IsVipFilter() const { return false; }
};

using AdFilterPtr = std::shared_ptr<IAdFilter>;

// The parameter is the default, or the A/B integer abKey when abKey is not empty.
class AdFilterBase : public IAdFilter {
 public:
  AdFilterBase(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay);
  const std::string& name() const { return _name; }
  // Re-reads and answers the parameter.
  int32_t RefreshParam();

 protected:
  std::string _name;
  std::string _abKey;
  int32_t _default;
  bool _needResetEverDay;
  int32_t _param;
};

// After a show, the next _intervalCount checks are refused. Record: int, -1 = never shown.
class AdFilterCount : public AdFilterBase {
 public:
  static constexpr const char* KeyPrefix = "AdFilter_Count__";
  AdFilterCount(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay);
  bool Filter(position::AdPosition& ad) override;
  void OnShow(position::AdPosition& ad) override;
  std::string GetRecordKey() const override { return KeyPrefix + _name; }
  void Reset() override;
  int32_t _intervalCount() const { return _param; }
};

// Refuses the first _firstNoShowTimes checks. Record: int, checks so far.
class AdFilterFirstNoShow : public AdFilterBase {
 public:
  static constexpr const char* KeyPrefix = "AdFilter_First__";
  AdFilterFirstNoShow(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay);
  bool Filter(position::AdPosition& ad) override;
  void OnShow(position::AdPosition&) override {}
  std::string GetRecordKey() const override { return KeyPrefix + _name; }
  void Reset() override;
  int32_t _firstNoShowTimes() const { return _param; }
};

// At least _intervalTime seconds between shows. Record: decimal text of Unix milliseconds of
// the last show, "0" = never.
class AdFilterTime : public AdFilterBase {
 public:
  static constexpr const char* KeyPrefix = "AdFilter_Time__";
  AdFilterTime(std::string name, std::string abKey, int32_t defaultValue, bool needResetEverDay);
  bool Filter(position::AdPosition& ad) override;
  void OnShow(position::AdPosition& ad) override;
  std::string GetRecordKey() const override { return KeyPrefix + _name; }
  void Reset() override;
  int32_t _intervalTime() const { return _param; }
};

// No ads for VIP players.
class AdFilterVip : public IAdFilter {
 public:
  explicit AdFilterVip(std::function<bool()> isVip);
  bool Filter(position::AdPosition& ad) override;
  void OnShow(position::AdPosition&) override {}
  std::string GetRecordKey() const override { return "vip"; }
  void Reset() override {}
  bool IsVipFilter() const override { return true; }

 private:
  std::function<bool()> _isVip;
};

}  // namespace sdk::ad::filter
