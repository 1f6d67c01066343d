"""Props of the resort's pictures: backdrops and furniture drawn with cairo.

A view file of assets/rooms/ places props by rectangles in the picture's own
frame (origin at the lower left, y up); scene.py turns the file into pictures.
"""
