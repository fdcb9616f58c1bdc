// Print jobs a CUPS server could not take, held on disk in $QVT_HOME/held until it can: one file
// a job, so that a job outlives the program that printed it and whichever program of the PC
// starts next hands it over. The hand-over itself and its safety protocol are in
// printer_cups.cpp; this is the folder.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace pc::printer::held {

struct Job {
  std::string id;        // unique, and in the order the jobs were held; the file's name
  std::string queue;     // the CUPS queue it is for
  std::string format;    // the document's MIME type: raw or application/pdf
  std::string title;     // its name at the server, unique to the job
  std::string options;   // the job's options, as "name=value name=value"
  bool sending = false;  // a hand-over of it was begun and has not been seen to end
};

// The folder: $QVT_HOME/held.
std::string Folder();
// A new job for the queue, with an id no other job of the machine has and a title made of it.
Job NewJob(const std::string& queue, const char* format);
// Writes the job and its document under a temporary name and gives it its name once it is all
// on disk (as sending when job.sending). False, with nothing held, when it could not.
bool Hold(const Job& job, const std::string& bytes);
// The held jobs for the queue, oldest first; all queues' with an empty name.
std::vector<Job> List(const std::string& queue);
// How many jobs wait for each queue.
std::map<std::string, int> Waiting();
// Reads the job's document; false when the file is not there whole.
bool Document(const Job& job, std::string& bytes);
// Marks a hand-over of the job as begun, or as having ended with the job still here.
bool MarkSending(Job& job);
bool MarkWaiting(Job& job);
// Removes the job: the server has it.
bool Drop(const Job& job);

// The folder's lock: only its holder hands jobs over. Taken without waiting; a program that
// does not get it leaves the hand-over to the one that has it. Ends with the process, however
// that ends.
class HandOverLock {
 public:
  HandOverLock();
  ~HandOverLock();
  HandOverLock(const HandOverLock&) = delete;
  HandOverLock& operator=(const HandOverLock&) = delete;
  bool Owned() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace pc::printer::held
