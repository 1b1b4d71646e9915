#pragma once
// One file of a content group to download: where from, where to, and what it must be.
#include <cstdint>
#include <functional>
#include <string>

class DownLoadFileUnit {
 public:
  DownLoadFileUnit() = default;
  DownLoadFileUnit(std::string downloadUrl, std::string fileName, std::string groupName, std::string savePath,
                   std::string hash, int64_t length, std::string msg);

  const std::string& DownLoadUrl() const { return m_downloadUrl; }
  const std::string& FilePath() const { return m_fileSavePath; }
  const std::string& GroupName() const { return m_groupName; }
  // The file key in the group's version file.
  const std::string& FileName() const { return m_fileName; }
  int64_t Length() const { return m_length; }
  // SHA-1 of the content, standard Base64.
  const std::string& Hash() const { return m_hash; }
  // The file's version-file entry, stored in the local copy once the file is in.
  const std::string& Msg() const { return m_msg; }

 private:
  std::string m_downloadUrl;
  std::string m_fileName;
  int64_t m_length = 0;
  std::string m_fileSavePath;
  std::string m_groupName;
  std::string m_hash;
  std::string m_msg;
};

// A group and its progress listener (fraction, text); used by the scripts.
struct DownloadGroupValue {
  std::string groupName;
  std::function<void(float, std::string)> dgCallback;
};
