/*
 * Builds a download unit by moving each string into its member; the initialisers follow the
 * header's member order, not the parameter order, and nothing is checked.
 */
#include "content/DownLoadFileUnit.h"

#include <utility>

DownLoadFileUnit::DownLoadFileUnit(std::string downloadUrl, std::string fileName, std::string groupName,
                                   std::string savePath, std::string hash, int64_t length, std::string msg)
    : m_downloadUrl(std::move(downloadUrl)),
      m_fileName(std::move(fileName)),
      m_length(length),
      m_fileSavePath(std::move(savePath)),
      m_groupName(std::move(groupName)),
      m_hash(std::move(hash)),
      m_msg(std::move(msg)) {}
