// The opcode numbers of a movie file's chunks: the player reads them, the
// sample data builder writes them.
#pragma once

enum {
    MVE_OP_END = 0,
    MVE_OP_END_CHUNK = 1,
    MVE_OP_TIMER = 2,
    MVE_OP_SOUND_SETUP = 3,
    MVE_OP_SOUND_SYNC = 4,
    MVE_OP_VIDEO_SETUP = 5,
    MVE_OP_FRAME = 6,
    MVE_OP_SHOW = 7,
    MVE_OP_SOUND_DATA = 8,
    MVE_OP_SOUND_SILENCE = 9,
    MVE_OP_DISPLAY_MODE = 10,
    MVE_OP_GRADIENT = 11,
    MVE_OP_PALETTE = 12,
    MVE_OP_PACKED_PALETTE = 13,
    MVE_OP_CHANGE_MAP = 14,
    MVE_OP_DECODING_MAP = 15,
    MVE_OP_FRAME_CHANGES = 16,
    MVE_OP_FRAME_BLOCKS = 17
};
