#pragma once
// The bookkeeping behind a Scene: hook lists, pending starts, sequences and destroys.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene.h"

class Registry;

struct SequenceEntry {
    Component* owner = nullptr;
    SequenceId id;
    std::string name;
    Sequence sequence;
    double wakeTime = 0;
    long wakeFrame = 0;
    bool dead = false;
};

// Answers of findWithTag, kept until a tag, an object's activity or the tree itself changes.
struct TagLookup {
    std::string tag;
    GameObject* found = nullptr;
};

struct SceneInternals {
    const Registry* registry = nullptr;  // for run-time copies
    std::vector<TagLookup> tagLookups;
    std::uint64_t treeVersion = 0;
    void treeChanged() {
        ++treeVersion;
        tagLookups.clear();
    }
    std::vector<Component*> firstUpdateList;  // kHookUpdateFirst: ahead of updateList every frame
    std::vector<Component*> updateList;
    std::vector<Component*> fixedList;
    std::vector<Component*> pendingStarts;
    std::vector<Component*> pendingAwake;
    std::vector<SequenceEntry> sequences;
    std::vector<GameObject*> pendingDestroy;
    std::vector<GameObject*> scratchObjects;
    std::vector<std::vector<std::unique_ptr<GameObject>>*> scratchOwners;
    unsigned nextSequenceId = 1;
    int sequenceDepth = 0;  // > 0 while a sequence body runs: entries may not be erased
    bool listsNeedCompaction = false;
    bool sequencesNeedSweep = false;
};
