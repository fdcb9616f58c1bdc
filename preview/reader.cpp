// Which command set a job speaks, and its reading by that set's reader.
#include "preview/reader.h"

namespace preview {

CommandSet TellCommandSet(std::string_view job) {
  return job.starts_with("\033E") ? CommandSet::kLaserJet : CommandSet::kEpson;
}

Document ReadJob(std::string_view job, CommandSet set, const std::optional<Paper>& paper,
                 const PageSink* sink) {
  return set == CommandSet::kLaserJet ? ReadLaserJet(job, paper, sink)
                                      : ReadEpson(job, paper, sink);
}

}  // namespace preview
