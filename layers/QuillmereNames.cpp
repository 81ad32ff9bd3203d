/*
 * Defines the two name tables that the header declares, each sized by its count constant, so a
 * list with more entries than its constant fails to compile.
 */
#include "QuillmereNames.h"

// loadCloudImage passes cloudFileName to loadCloudAlpha and, when that gives nothing, retries with
// cloudImageNames[0], so the first entry must name a cloud the tables hold. Entries are lookup
// keys, matched with their exact spaces and case; "01-mist" and "09-Mist" are separate entries.
const char* const cloudImageNames[kCloudImageCount] = {
    "01-mist 2", "01-mist", "01-rain-clouds", "02-gloom-b", "02-rain-down", "03-clouds 2",
    "03-clouds-b", "03-clouds", "04-angled-left", "04-angled-right", "05-rain-storm",
    "06-storm-clouds", "07-storm-clouds", "08-storm-rain", "09-Mist", "Rain1", "Rain3", "Rain5",
    "Rain6", "Rain7"
};

// Each entry is the key of one object in the object tables, so its spaces and case must match that
// key exactly. Reordering entries changes only the picker order, while renaming one makes it
// unknown, and reloadImage then returns false for it.
const char* const funObjectImageNames[kFunObjectImageCount] = {
    "01-bats1", "01-ghost", "01-tombstones", "01-words_t", "02-bats2", "02-gravestone",
    "02-gravestones-left", "02-gravestones-right", "02-hand_t", "02-night", "02-night_r",
    "02-words_t", "03-ghost", "03-night_r", "03-night_t", "04-ghost", "04-night_r", "04-night_t",
    "05-ghost", "06-night_t", "07-night_t", "08-night_t", "09-ghost", "black-cat-01",
    "black-cat-2", "bottle-vapor", "c_bats01", "c_broom01", "c_caldron", "c_creepyhand",
    "c_fence-01", "c_fence-02", "c_ghost04", "c_ghosts01", "c_ghosts02", "c_graveyard02", "c_hat",
    "c_house", "c_house02", "c_house03", "c_moon-bats", "c_pumpkin01", "c_pumpkin02",
    "c_pumpkin05", "c_pumpkin06", "c_pumpkin07", "c_pumpkin08", "c_pumpkin09", "c_pumpkin10",
    "c_scarecrow", "c_skull01", "c_spiderweb", "c_tombstone01", "c_tree01", "c_tree02", "c_tree03",
    "caldron-pumpkins", "caldron", "candlesticks-ghouls", "castle", "cloud-1", "cloud-2",
    "cloud-3", "cloud-face", "creepy-smile", "crow", "crypt", "forest-portal", "gargoyle-02",
    "gargoyle-03", "gargoyle-04", "gargoyle-05", "gargoyle", "green-vapor", "grim-reaper",
    "hand 2", "hand", "hands-eyeballs", "hands", "haunted-cat", "haunted-house", "hay-bail-2",
    "haystacks", "headless-horeseman", "horror-rat", "horse-cloud", "jack-o-lantern_family",
    "jack-olantern-lrg", "lightning-bolt_01", "lightning-bolt_02", "lightning-bolt_03", "mist",
    "mist2", "moon-3", "moon-4", "mummies", "object-m-stars", "object-moon", "pedistal",
    "pumpkin-candy", "scarecrow", "scary-face", "scary-tree-2", "scary-tree", "skeleton-lantern",
    "skeleton", "skull", "skull2", "skull3", "skull4", "spooky-eyes", "spooky-eyes2",
    "spooky-eyes3", "spooky-statue01", "spooky-trees", "spooky-window", "stonewall",
    "torch-pumpkin", "torch-skull", "victorian-ghost", "victorian-ghostman",
    "victorian-ghosttwins", "vulture-flying", "vulture-sitting", "withch", "word-02", "word-03",
    "word-07", "word-08", "word-09", "word-10", "word-11", "word-12", "word-13", "word-14",
    "zombie", "zombie01"
};
