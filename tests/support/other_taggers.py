#!/usr/bin/python3
"""Tags audio files the way other programs tag them, and lists every tag item an independent reader sees.

    other_taggers.py write KIND SOURCE DEST   tags a copy of the plain audio file SOURCE as DEST
    other_taggers.py dump FILE                prints one line per item: "<tag> <item>\\t<value>"

The tags are written with mutagen, the chunks mutagen does not write (BWF bext, iXML, cue, RIFF INFO) by hand,
MP4 chapters with ffmpeg, and FLAC seek tables by the flac encoder. The listing comes from mutagen, a plain
walk over the RIFF / AIFF chunks and ffprobe's chapters; pictures and binary items are listed by their SHA-1.
"""
import hashlib
import struct
import subprocess
import sys

from mutagen import apev2, id3, mp4
from mutagen.aiff import AIFF
from mutagen.flac import FLAC, Picture
from mutagen.mp3 import MP3
from mutagen.wave import WAVE


def digest(data):
    return "%d:%s" % (len(data), hashlib.sha1(data).hexdigest()[:16])


def image(colour, size=8):
    """A tiny valid PNG of one colour, size x size."""
    import zlib

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(b"\x00" + bytes(colour) * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


FRONT, BACK = image((200, 30, 30)), image((30, 30, 200), 12)


def id3_frames(v24):
    E = 3 if v24 else 1
    frames = [
        id3.TIT2(encoding=E, text=["Old Title"]),
        id3.TPE1(encoding=E, text=["Ana", "Luz", "Sol"] if v24 else ["Ana/Luz/Sol"]),
        id3.TALB(encoding=E, text=["Album"]),
        id3.TPE2(encoding=E, text=["Various"]),
        id3.TRCK(encoding=E, text=["3/12"]),
        id3.TCON(encoding=E, text=["Pop", "Rock"] if v24 else ["Pop/Rock"]),
        id3.TCOM(encoding=E, text=["Composer"]),
        id3.TCOP(encoding=E, text=["2023 Label"]),
        id3.TSRC(encoding=E, text=["ESA012300001"]),
        id3.TPUB(encoding=E, text=["Label"]),
        id3.TBPM(encoding=E, text=["120"]),
        id3.TKEY(encoding=E, text=["Am"]),
        id3.TSOP(encoding=E, text=["Ana, The"]),
    ]
    people = [["producer", "Pat Prod"], ["mix", "Max Mix"], ["engineer", "Eve Eng"]]
    if v24:
        frames += [id3.TDRC(encoding=E, text=["2023-05-01"]), id3.TIPL(encoding=E, people=people)]
    else:  # the frames ID3v2.3 has for a full date and the involved people
        frames += [id3.TYER(encoding=E, text=["2023"]), id3.TDAT(encoding=E, text=["0105"]),
                   id3.IPLS(encoding=E, people=people)]
    frames += [
        id3.USLT(encoding=E, lang="eng", desc="", text="Hello lyrics"),
        id3.USLT(encoding=E, lang="spa", desc="", text="Hola letra"),
        id3.COMM(encoding=E, lang="eng", desc="", text=["English comment"]),
        id3.COMM(encoding=E, lang="spa", desc="", text=["Comentario"]),
        id3.COMM(encoding=E, lang="eng", desc="Notes", text=["Described comment"]),
        id3.TXXX(encoding=E, desc="REPLAYGAIN_TRACK_GAIN", text=["-6.50 dB"]),
        id3.TXXX(encoding=E, desc="MusicBrainz Album Id", text=["0c8f-album"]),
        id3.TXXX(encoding=E, desc="CUSTOM", text=["custom value"]),
        id3.UFID(owner="http://musicbrainz.org", data=b"track-id-123"),
        id3.POPM(email="rater@example.org", rating=196, count=3),
        id3.PRIV(owner="com.example.daw", data=b"\x00\x01private"),
        id3.GEOB(encoding=E, mime="application/octet-stream", filename="x.bin", desc="blob", data=b"geob-data"),
        id3.WXXX(encoding=E, desc="shop", url="https://example.org/buy"),
        id3.APIC(encoding=E, mime="image/png", type=4, desc="Back", data=BACK),
        id3.APIC(encoding=E, mime="image/png", type=3, desc="Front", data=FRONT),
        id3.CTOC(element_id="toc", flags=3, child_element_ids=["ch0"],
                 sub_frames=[id3.TIT2(encoding=E, text=["Contents"])]),
        id3.CHAP(element_id="ch0", start_time=0, end_time=300, start_offset=0xffffffff,
                 end_offset=0xffffffff, sub_frames=[id3.TIT2(encoding=E, text=["Intro"])]),
    ]
    return frames


def put_id3(tags, v24):
    for frame in id3_frames(v24):
        tags.add(frame)


def riff_chunk(cid, body, big_endian=False):
    size = struct.pack(">I" if big_endian else "<I", len(body))
    return cid + size + body + (b"\x00" if len(body) % 2 else b"")


def info_list(items):
    body = b"INFO"
    for cid, text in items:
        body += riff_chunk(cid, text.encode("latin-1") + b"\x00")
    return riff_chunk(b"LIST", body)


def bwf_chunks():
    bext = b"Description".ljust(256, b"\x00") + b"Originator".ljust(32, b"\x00") + b"REF-1".ljust(32, b"\x00")
    bext += b"2023-05-01" + b"12:00:00" + struct.pack("<II", 0, 0) + struct.pack("<H", 1) + b"\x00" * 254
    ixml = b'<?xml version="1.0"?><BWFXML><PROJECT>Session</PROJECT></BWFXML>'
    cue = struct.pack("<I", 1) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 100)
    adtl = b"adtl" + riff_chunk(b"labl", struct.pack("<I", 1) + b"Marker one\x00")
    return riff_chunk(b"bext", bext) + riff_chunk(b"iXML", ixml) + riff_chunk(b"cue ", cue) + riff_chunk(b"LIST", adtl)


def add_chunks(path, extra, big_endian=False):
    """Appends chunks to a RIFF WAVE or an AIFF FORM."""
    data = open(path, "rb").read()
    fmt = ">I" if big_endian else "<I"
    assert data[:4] in (b"RIFF", b"FORM")
    body = data[12:12 + struct.unpack(fmt, data[4:8])[0] - 4] + extra
    open(path, "wb").write(data[:4] + struct.pack(fmt, len(body) + 4) + data[8:12] + body)


def write_wav(dest, with_id3):
    add_chunks(dest, bwf_chunks() + (b"" if with_id3 else info_list([
        (b"INAM", "Old Title"), (b"IART", "Ana"), (b"IPRD", "Album"), (b"ICMT", "Info comment"),
        (b"IGNR", "Pop"), (b"ICRD", "2023-05-01"), (b"IPRT", "3"), (b"ICOP", "2023 Label"),
        (b"IENG", "Eve Eng"), (b"ISFT", "Some DAW")])))
    if with_id3:
        f = WAVE(dest)
        f.add_tags()
        put_id3(f.tags, v24=False)
        f.save(v2_version=3)


def write_flac(source, dest):
    subprocess.run(["flac", "-s", "-f", "-S", "1s", "-o", dest, source], check=True)
    f = FLAC(dest)
    f["TITLE"] = "Old Title"
    f["ARTIST"] = ["Ana", "Luz", "Sol"]
    f["ALBUM"] = "Album"
    f["GENRE"] = ["Pop", "Rock"]
    f["DATE"] = "2023-05-01"
    f["TRACKNUMBER"] = "3"
    f["TRACKTOTAL"] = "12"
    f["COMMENT"] = ["English comment", "Comentario"]
    f["DESCRIPTION"] = "Described comment"
    f["LYRICS"] = "Hello lyrics"
    f["PRODUCER"] = "Pat Prod"
    f["ENGINEER"] = ["Eve Eng", "Second Eng"]
    f["ISRC"] = "ESA012300001"
    f["REPLAYGAIN_TRACK_GAIN"] = "-6.50 dB"
    f["MUSICBRAINZ_ALBUMID"] = "0c8f-album"
    f["ARTISTSORT"] = "Ana, The"
    for kind, data, desc in ((4, BACK, "Back"), (3, FRONT, "Front")):
        p = Picture()
        p.type, p.mime, p.desc, p.data = kind, "image/png", desc, data
        p.width = p.height = 12 if data is BACK else 8
        p.depth = 24
        f.add_picture(p)
    f.save()


def write_m4a(source, dest):
    meta = dest + ".ffmeta"
    open(meta, "w").write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=200\ntitle=Intro\n"
                          "[CHAPTER]\nTIMEBASE=1/1000\nSTART=200\nEND=400\ntitle=Verse\n")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", source, "-i", meta, "-map", "0", "-map_chapters", "1",
                    "-c", "copy", dest], check=True)
    f = mp4.MP4(dest)
    f["\xa9nam"] = "Old Title"
    f["\xa9ART"] = ["Ana", "Luz", "Sol"]
    f["\xa9alb"] = "Album"
    f["\xa9gen"] = ["Pop", "Rock"]
    f["\xa9day"] = "2023-05-01"
    f["trkn"] = [(3, 12)]
    f["\xa9cmt"] = "English comment"
    f["\xa9lyr"] = "Hello lyrics"
    f["soar"] = "Ana, The"
    f["tmpo"] = [120]
    f["----:com.apple.iTunes:Engineer"] = mp4.MP4FreeForm(b"Eve Eng")
    f["----:com.apple.iTunes:PRODUCER"] = mp4.MP4FreeForm(b"Pat Prod")
    f["----:com.apple.iTunes:replaygain_track_gain"] = mp4.MP4FreeForm(b"-6.50 dB")
    f["----:com.apple.iTunes:MusicBrainz Album Id"] = mp4.MP4FreeForm(b"0c8f-album")
    f["pcst"] = True  # podcast atoms
    f["catg"] = "Music"
    f["keyw"] = "demo, master"
    f["purl"] = "https://example.org/feed"
    f["egid"] = "episode-1"
    f["covr"] = [mp4.MP4Cover(FRONT, mp4.MP4Cover.FORMAT_PNG), mp4.MP4Cover(BACK, mp4.MP4Cover.FORMAT_PNG)]
    f.save()


def write_mp3(dest, v24):
    """ID3v2.3 with an ID3v1 tag, or ID3v2.4 with an APEv2 tag after the audio."""
    f = MP3(dest)
    if f.tags is None:
        f.add_tags()
    put_id3(f.tags, v24)
    f.save(v2_version=4 if v24 else 3, v1=0 if v24 else 2)
    if v24:
        ape = apev2.APEv2()
        ape["Title"] = "Old Title"
        ape["Artist"] = "Ana\x00Luz"
        ape["Album"] = "Album"
        ape["Year"] = "2023-05-01"
        ape["Custom"] = "ape custom"
        ape.save(dest)


def write_aiff(dest):
    add_chunks(dest, b"".join(riff_chunk(cid, text, big_endian=True) for cid, text in (
        (b"NAME", b"Old Title"), (b"AUTH", b"Ana"), (b"(c) ", b"2023 Label"), (b"ANNO", b"Native note"))),
        big_endian=True)
    f = AIFF(dest)
    f.add_tags()
    put_id3(f.tags, v24=False)
    f.save(v2_version=3)


WRITERS = {
    "mp3-v23": lambda source, dest: write_mp3(dest, v24=False),
    "mp3-v24-ape": lambda source, dest: write_mp3(dest, v24=True),
    "wav-id3": lambda source, dest: write_wav(dest, with_id3=True),
    "wav-info": lambda source, dest: write_wav(dest, with_id3=False),
    "aiff": lambda source, dest: write_aiff(dest),
    "flac": write_flac,
    "m4a": write_m4a,
}


def write(kind, source, dest):
    open(dest, "wb").write(open(source, "rb").read())
    WRITERS[kind](source, dest)


def frame_value(frame):
    parts = []
    for field in frame._framespec + frame._optionalspec:
        if field.name == "encoding" or not hasattr(frame, field.name):
            continue
        value = getattr(frame, field.name)
        if isinstance(value, bytes):
            value = digest(value)
        elif isinstance(value, id3.ID3Tags):
            value = "{" + "; ".join(sorted(k + "=" + frame_value(v) for k, v in value.items())) + "}"
        elif isinstance(value, list):
            value = "/".join(str(v) if not isinstance(v, list) else ":".join(map(str, v)) for v in value)
        parts.append("%s=%s" % (field.name, value))
    return " ".join(parts)


def dump_id3(tags, lines):
    for key, frame in (tags or {}).items():
        lines.append("ID3 %s\t%s" % (key, frame_value(frame)))


def dump_chunks(path, lines, big_endian):
    data = open(path, "rb").read()
    fmt = ">I" if big_endian else "<I"
    pos, seen = 12, {}
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack(fmt, data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        name = cid.decode("latin-1")
        if cid == b"LIST" and body[:4] == b"INFO":
            sub = 4
            while sub + 8 <= len(body):
                sid, ssize = body[sub:sub + 4], struct.unpack("<I", body[sub + 4:sub + 8])[0]
                text = body[sub + 8:sub + 8 + ssize].rstrip(b"\x00").decode("latin-1")
                lines.append("INFO %s\t%s" % (sid.decode("latin-1"), text))
                sub += 8 + ssize + (ssize & 1)
        elif name.strip().lower() == "id3":  # its frames come from mutagen
            lines.append("ID3CHUNK name\t" + name)
        else:
            seen[name] = seen.get(name, 0) + 1
            lines.append("CHUNK %s#%d\t%s" % (name, seen[name], digest(body)))
        pos += 8 + size + (size & 1)


def dump(path):
    lines = []
    lower = path.lower()
    if lower.endswith(".mp3"):
        try:
            dump_id3(id3.ID3(path, load_v1=False), lines)
        except id3.ID3NoHeaderError:
            pass
        try:
            for key, value in apev2.APEv2(path).items():
                shown = str(value).replace("\x00", " / ") if value.kind == apev2.TEXT else digest(bytes(value))
                lines.append("APE %s\t%s" % (key.upper(), shown))
        except apev2.APENoHeaderError:
            pass
    elif lower.endswith(".wav"):
        dump_id3(WAVE(path).tags, lines)
        dump_chunks(path, lines, big_endian=False)
    elif lower.endswith((".aif", ".aiff")):
        dump_id3(AIFF(path).tags, lines)
        dump_chunks(path, lines, big_endian=True)
    elif lower.endswith(".flac"):
        f = FLAC(path)
        values = {}
        for key, value in (f.tags or []):
            values.setdefault(key.upper(), []).append(value)
        for key, vals in values.items():
            lines.append("VC %s\t%s" % (key, " / ".join(vals)))
        for i, p in enumerate(f.pictures):
            lines.append("PIC %d\ttype=%d mime=%s desc=%s size=%dx%d depth=%d colours=%d data=%s"
                         % (i, p.type, p.mime, p.desc, p.width, p.height, p.depth, p.colors, digest(p.data)))
        for block in f.metadata_blocks:
            if block.code in (1, 4, 6):  # padding, comment, pictures: listed above or free space
                continue
            shown = block.md5_signature if block.code == 0 else digest(block.write())
            lines.append("BLOCK %d\t%s" % (block.code, shown))
    elif lower.endswith((".m4a", ".mp4")):
        for key, vals in (mp4.MP4(path).tags or {}).items():
            shown = []
            for v in vals if isinstance(vals, list) else [vals]:
                if isinstance(v, mp4.MP4Cover):
                    shown.append("cover%d:%s" % (v.imageformat, digest(bytes(v))))
                elif isinstance(v, mp4.MP4FreeForm):
                    shown.append(bytes(v).decode("utf-8", "replace"))
                else:
                    shown.append(str(v))
            lines.append("MP4 %s\t%s" % (key, " / ".join(shown)))
    chapters = subprocess.run(["ffprobe", "-v", "error", "-show_chapters", "-of", "csv=p=0", path],
                              capture_output=True, text=True).stdout
    for i, line in enumerate(chapters.splitlines()):
        lines.append("CHAPTER %d\t%s" % (i, line))
    printable = ("".join(c if c.isprintable() or c == "\t" else "\\x%02x" % ord(c) for c in line) for line in lines)
    print("\n".join(sorted(printable)))
    print("END")  # the whole listing came through


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        dump(sys.argv[2])
