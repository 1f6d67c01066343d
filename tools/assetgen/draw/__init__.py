"""Shared drawing helpers for picture generators (cairo): palette, shapes, text."""
