#!/usr/bin/env python3
"""Checks the rendered sounds under <Resources>/Sounds/.

Usage: check_sounds.py RESOURCES_DIR

For every sound of the sound list (assets/sounds/sounds.list): the file exists; a WAV is 16-bit PCM at
44.1 kHz; an MP3 starts with an MPEG-1 Layer III frame at 44.1 kHz and decodes
(with `lame --decode`) to such a WAV; the length is in the stated range; no
sample touches full scale; the music is mastered loud and the effects are not
silent; the waveform is centred (no DC offset); and a looping track has no jump where its end runs into its start.
Prints one line per problem and exits non-zero if there is any.
"""
import array
import os
import subprocess
import sys
import tempfile
import wave

RATE = 44100
FULL_SCALE = 32767

# The sound list the build renders from: file, recipe, shortest and longest
# length (s), kind, ending, includes; a # starts a comment.
SOUND_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sounds", "sounds.list")
MUSIC, EFFECT = "music", "effect"
ENDINGS = {"loops": True, "once": False}


def read_sound_list(path=SOUND_LIST):
    """Returns ([(file, shortest, longest, kind, loops)], [problems])."""
    sounds, problems = [], []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            where = f"{os.path.basename(path)} line {number}"
            if len(fields) < 6:
                problems.append(f"{where}: needs a file, a recipe, two lengths, a kind and an ending")
                continue
            name, _, shortest, longest, kind, ending = fields[:6]
            try:
                shortest, longest = float(shortest), float(longest)
            except ValueError:
                problems.append(f"{where}: the lengths {fields[2]} and {fields[3]} are not numbers")
                continue
            if kind not in (MUSIC, EFFECT):
                problems.append(f"{where}: kind {kind} is neither {MUSIC} nor {EFFECT}")
            elif ending not in ENDINGS:
                problems.append(f"{where}: ending {ending} is neither loops nor once")
            else:
                sounds.append((name, shortest, longest, kind, ENDINGS[ending]))
    return sounds, problems

# An MP3 encoder adds up to about 0.05 s of start delay and end padding, which
# decoders that ignore the encoder's info frame play as silence.
MP3_PADDING = 0.06
MUSIC_LOUDEST_AT_LEAST = 10 ** (-3 / 20) * FULL_SCALE   # music peaks within 3 dB of full scale
EFFECT_LOUDEST_AT_LEAST = 10 ** (-20 / 20) * FULL_SCALE  # an effect is not (nearly) silent
MOST_DC = 0.01 * FULL_SCALE  # an off-centre waveform wastes headroom and thumps at start and stop
SEAM_WINDOW = 2048   # samples either side of a loop's seam used to judge a normal step
SEAM_FACTOR = 3.0    # the seam may be this many times the usual step there
SEAM_FLOOR = 16      # steps this small are inaudible whatever the neighbourhood


class SoundError(Exception):
    pass


def read_wav(path):
    """Returns (channels, list of per-channel sample arrays)."""
    try:
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                raise SoundError(f"{8 * w.getsampwidth()}-bit samples, expected 16-bit")
            if w.getframerate() != RATE:
                raise SoundError(f"{w.getframerate()} Hz, expected {RATE} Hz")
            channels = w.getnchannels()
            data = array.array("h", w.readframes(w.getnframes()))
    except (wave.Error, EOFError) as e:
        raise SoundError(f"not a PCM WAV file ({e})")
    if sys.byteorder == "big":
        data.byteswap()
    if not data:
        raise SoundError("holds no samples")
    return channels, [data[c::channels] for c in range(channels)]


def check_mp3_header(path):
    """The file starts (after an optional ID3v2 tag) with an MPEG-1 Layer III frame at 44.1 kHz."""
    with open(path, "rb") as f:
        head = f.read(10)
        start = 0
        if head[:3] == b"ID3" and len(head) == 10:
            start = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 |
                          (head[8] & 0x7F) << 7 | (head[9] & 0x7F))
        f.seek(start)
        frame = f.read(4)
    if len(frame) < 4 or frame[0] != 0xFF or (frame[1] & 0xE0) != 0xE0:
        raise SoundError("no MP3 frame sync at the start")
    version = (frame[1] >> 3) & 3
    layer = (frame[1] >> 1) & 3
    bitrate = frame[2] >> 4
    rate = (frame[2] >> 2) & 3
    if version != 3 or layer != 1:
        raise SoundError("not an MPEG-1 Layer III stream")
    if bitrate in (0, 15) or rate != 0:
        raise SoundError("first frame is not a 44.1 kHz frame with a valid bit rate")


def decode_mp3(path, workdir):
    out = os.path.join(workdir, os.path.basename(path) + ".wav")
    try:
        run = subprocess.run(["lame", "--quiet", "--decode", path, out],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    except FileNotFoundError:
        raise SoundError("cannot decode: the lame program is not installed")
    if run.returncode != 0 or not os.path.exists(out):
        raise SoundError(f"lame cannot decode it: {run.stderr.strip()}")
    return out


def seam_problem(samples):
    """Returns a message if the last sample jumps to the first, else None.

    A jump is judged against the usual sample-to-sample step around the seam:
    busy music (hats, noise) moves a lot from one sample to the next, a quiet
    pad hardly at all, and a click is a step far larger than its neighbours.
    """
    n = len(samples)
    w = min(SEAM_WINDOW, n // 2)
    around = list(samples[n - w:]) + list(samples[:w])
    steps = sorted(abs(around[i + 1] - around[i]) for i in range(len(around) - 1) if i != w - 1)
    usual = steps[len(steps) // 2] if steps else 0
    seam = abs(samples[-1] - samples[0])
    if seam > max(SEAM_FACTOR * usual, SEAM_FLOOR):
        return f"jumps by {seam} where the loop runs from end to start (usual step there {usual})"
    return None


def check_sound(resources, name, shortest, longest, kind, loops, workdir):
    path = os.path.join(resources, "Sounds", name)
    if not os.path.isfile(path):
        return ["missing"]
    problems = []
    try:
        is_mp3 = name.endswith(".mp3")
        if is_mp3:
            check_mp3_header(path)
            channels, chans = read_wav(decode_mp3(path, workdir))
        else:
            channels, chans = read_wav(path)
    except SoundError as e:
        return [str(e)]

    seconds = len(chans[0]) / RATE
    upper = longest + (MP3_PADDING if is_mp3 else 0)
    if not shortest <= seconds <= upper:
        problems.append(f"lasts {seconds:.3f} s, expected {shortest} to {longest} s")

    loudest = max(max(abs(min(c)), abs(max(c))) for c in chans)
    if loudest >= FULL_SCALE:
        problems.append("reaches full scale (clipped); keep peaks below it")
    elif kind == MUSIC and loudest < MUSIC_LOUDEST_AT_LEAST:
        problems.append(f"music peaks at only {loudest}; master it near full scale")
    elif kind == EFFECT and loudest < EFFECT_LOUDEST_AT_LEAST:
        problems.append(f"peaks at only {loudest}: (nearly) silent")

    for index, c in enumerate(chans):
        average = sum(c) / len(c)
        if abs(average) > MOST_DC:
            problems.append(f"channel {index + 1} sits off centre (average {average:.0f})")

    if loops:
        for index, c in enumerate(chans):
            message = seam_problem(c)
            if message:
                problems.append(f"channel {index + 1} {message}")
    return problems


def main(argv):
    if len(argv) != 2:
        print("usage: check_sounds.py RESOURCES_DIR", file=sys.stderr)
        return 2
    resources = argv[1]
    sounds, problems = read_sound_list()
    for problem in problems:
        print(f"check_sounds: {problem}")
    failures = len(problems)
    with tempfile.TemporaryDirectory() as workdir:
        for name, shortest, longest, kind, loops in sounds:
            for problem in check_sound(resources, name, shortest, longest, kind, loops, workdir):
                print(f"check_sounds: Sounds/{name}: {problem}")
                failures += 1
    if failures:
        print(f"check_sounds: {failures} problem(s)")
        return 1
    print(f"check_sounds: all {len(sounds)} sounds pass")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
