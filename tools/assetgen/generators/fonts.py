"""Fonts: the game's font file names mapped to free fonts installed by Debian.

Each font is found with fc-list (falling back to its usual Debian path), copied
under the game's name into fonts/, and its package's copyright file is copied
beside it as <name>.LICENSE.txt.
"""
import os
import shutil
import subprocess

from assetgen import BuildError, Job

# game file name -> (file name we look for, Debian path, licence file)
FONTS = {
    "arial.ttf": ("LiberationSans-Regular.ttf",
                  "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                  "/usr/share/doc/fonts-liberation2/copyright"),
    "system.ttf": ("LiberationSans-Regular.ttf",
                   "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                   "/usr/share/doc/fonts-liberation2/copyright"),
    "Arial-BoldItalicMT.ttf": ("LiberationSans-BoldItalic.ttf",
                               "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
                               "/usr/share/doc/fonts-liberation2/copyright"),
    "Moby_Monospace.ttf": ("DejaVuSansMono-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                           "/usr/share/doc/fonts-dejavu-core/copyright"),
    "OpenSans-Bold.ttf": ("OpenSans-Bold.ttf",
                          "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
                          "/usr/share/doc/fonts-open-sans/copyright"),
    "Arkipelago-MxRJ.otf": ("DancingScript-Regular.otf",
                            "/usr/share/fonts/opentype/dancingscript/DancingScript-Regular.otf",
                            "/usr/share/doc/fonts-dancingscript/copyright"),
    "HelveticaNeueUltraLight.ttf": ("Roboto-Thin.ttf",
                                    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Thin.ttf",
                                    "/usr/share/doc/fonts-roboto-unhinted/copyright"),
    "SAM_5C_27TRG_.TTF": ("DSEG7Classic-Regular.ttf",
                          "/usr/share/fonts/truetype/dseg/DSEG7Classic-Regular.ttf",
                          "/usr/share/doc/fonts-dseg/copyright"),
    "Sam_reverse-Regular.ttf": ("DSEG7Modern-Regular.ttf",
                                "/usr/share/fonts/truetype/dseg/DSEG7Modern-Regular.ttf",
                                "/usr/share/doc/fonts-dseg/copyright"),
    "NotoSansCJK-Regular.ttc": ("NotoSansCJK-Regular.ttc",
                                "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                "/usr/share/doc/fonts-noto-cjk/copyright"),
}

_fc_cache = None


def _fc_files():
    global _fc_cache
    if _fc_cache is None:
        _fc_cache = {}
        try:
            out = subprocess.run(["fc-list", "--format", "%{file}\n"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 check=False).stdout.decode("utf-8", "replace")
        except OSError:
            out = ""
        for p in sorted(out.splitlines()):
            _fc_cache.setdefault(os.path.basename(p), p)
    return _fc_cache


def find_font(file_name, debian_path):
    if os.path.isfile(debian_path):
        return debian_path
    p = _fc_files().get(file_name)
    if p and os.path.isfile(p):
        return p
    raise BuildError("font %s not found (install its Debian package; looked in %s and fc-list)"
                     % (file_name, debian_path))


def jobs(ctx):
    out = []
    for game_name, (file_name, debian_path, licence) in sorted(FONTS.items()):
        src = find_font(file_name, debian_path)

        def build_font(out_path, ctx, src=src):
            shutil.copyfile(src, out_path)
        out.append(Job(output="fonts/" + game_name, inputs=[src], build=build_font))
        if os.path.isfile(licence):
            def build_lic(out_path, ctx, src=src, licence=licence):
                with open(licence, "rb") as f:
                    body = f.read()
                with open(out_path, "wb") as f:
                    f.write(("Font file: %s (from %s)\n\n" % (os.path.basename(src), src)).encode())
                    f.write(body)
            out.append(Job(output="fonts/%s.LICENSE.txt" % game_name, inputs=[licence],
                           build=build_lic))
    return out
